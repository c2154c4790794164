#pragma once
// What using an inventory item adds to the hero's morale and magic units:
// its "change_skills" actions for either, in action order, each value
// scaled as the item's use scales it (potions by the hero's discipline
// factor, sun_vale/home/InventoryItemSceneObject.cpp; other items not),
// and for a market potion its catalogue record's raises. The
// inventory screen's tooltip lines and its previews on the HUD's bars both
// read it, so that they agree with each other and with the use. Main thread
// only.
#include "game/logic/ActionLanguage.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class InventoryItemSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

struct ItemEffect
{
    std::string stat;
    float value = 0.0f;
};

std::vector<ItemEffect> item_use_effects(const sun_vale::InventoryItemSceneObject& item,
                                         const sun_vale::Scene& scene);
// The same for an item not made yet (a quest's award): its name and the use
// actions it will carry.
std::vector<ItemEffect> item_use_effects(const std::string& item_name, const sun_vale::ActionVector& use_actions,
                                         const sun_vale::Scene& scene);

// Previews the hero's morale and magic units after using the item on the
// interface's bars, each clamped to 0 and its maximum.
void preview_item_effects(const sun_vale::InventoryItemSceneObject& item, const sun_vale::Scene& scene);

} // namespace orvel::kiln_game::ash_hollow
