/*
 * Turns an item's use actions, and a market potion's catalogue record, into a list of stat raises,
 * and feeds their sums to the HUD preview. The overload that takes an item calls the one that
 * takes a name and actions, then adds the record's values.
 */
#include "ash_hollow/screens/inventory/InventoryItemEffects.h"

#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/hud/ParamPreviews.h"
#include "game/gui/common/NamedProperties.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

// The record's raises are appended unscaled, and only when above 0. Entries of one stat are not
// merged.
std::vector<ItemEffect> item_use_effects(const sun_vale::InventoryItemSceneObject& item,
                                         const sun_vale::Scene& scene)
{
    std::vector<ItemEffect> effects = item_use_effects(item.name, item.use_actions, scene);
    // A potion bought in the market raises the hero by its catalogue record,
    // as its use does.
    if (const auto* potion = dynamic_cast<const SuperMarketInventoryItemSceneObject*>(&item))
        if (const auto record = potion->record())
            for (const ItemEffect& raise : {ItemEffect{"morale", record->morale},
                                            ItemEffect{"magic_units", record->magic_units}})
                if (raise.value > 0.0f)
                    effects.push_back(raise);
    return effects;
}

std::vector<ItemEffect> item_use_effects(const std::string& item_name, const sun_vale::ActionVector& use_actions,
                                         const sun_vale::Scene& scene)
{
    // The same test the item's use makes before it scales its changes.
    const bool scaled = item_name.find("potion") != std::string::npos;
    // A factor of 1.5 makes a raise of 10 into 15; other items, or a scene without a hero, keep
    // the value as it is.
    const float factor =
        scaled && scene.hero ? scene.hero->skill_bonus_factor("discipline", "items_max_percent") : 1.0f;
    std::vector<ItemEffect> effects;
    for (const sun_vale::ActionRecord& action : use_actions) {
        if (!action || action->name != "change_skills")
            continue;
        ItemEffect effect;
        // Actions without a name, for another stat or without a value are skipped rather than
        // counted as 0.
        if (!action->get_value("name", effect.stat) || (effect.stat != "morale" && effect.stat != "magic_units"))
            continue;
        if (!action->get_value("value", effect.value))
            continue;
        effect.value *= factor;
        effects.push_back(effect);
    }
    return effects;
}

void preview_item_effects(const sun_vale::InventoryItemSceneObject& item, const sun_vale::Scene& scene)
{
    // Several raises of one stat add up: 5 from an action and 10 from the record preview as 15.
    float morale = 0.0f;
    float magic = 0.0f;
    for (const ItemEffect& effect : item_use_effects(item, scene))
        (effect.stat == "morale" ? morale : magic) += effect.value;
    show_work_preview(scene, morale, magic);
}

} // namespace orvel::kiln_game::ash_hollow
