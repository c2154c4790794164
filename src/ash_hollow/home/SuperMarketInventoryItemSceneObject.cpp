/*
 * Turns an inventory item into a meal for the hero, with its effects read from the market's
 * catalogue. use looks the record up through the scene, refuses or falls back to the base use
 * where needed, then changes the hero's params, the market's stock and the inventory in that
 * order. Hero, market and inventory are all reached through the town scene, so outside one record
 * gives null and only the base use runs.
 */
#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "game/core/ActionDispatcher.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryScreenControl.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<SuperMarketInventoryItemSceneObject, 3>
    super_market_inventory_item_scene_object_registration(
        "class orvel::kiln_game::ash_hollow::SuperMarketInventoryItemSceneObject");

// The record of the item in the first group that lists it, with the group.
sun_vale::SuperMarketSceneObject::ItemPtr find_record(const sun_vale::SuperMarketSceneObject& market,
                                                      const std::string& item, std::string& group)
{
    // Group order decides when an item is listed twice, and group is written only on a hit.
    for (const std::string& name : market.group_names())
        if (sun_vale::SuperMarketSceneObject::ItemPtr record = market.find_item(name, item)) {
            group = name;
            return record;
        }
    return {};
}

// Raises the value by the bonus, not above the maximum, and announces it.
void raise(float& value, float bonus, float maximum, const char* stat, logic::ActionDispatcher* dispatcher)
{
    // With a value of 90, a bonus of 20 and a maximum of 100 the result is 100. A value already at
    // the maximum, or a bonus of zero or less, changes nothing and is not announced.
    if (bonus <= 0.0f || value >= maximum)
        return;
    value = std::min(maximum, value + bonus);
    if (dispatcher)
        dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(action_id(LayerAction::get_stat_param_effect), stat));
}

} // namespace

SuperMarketInventoryItemSceneObject::~SuperMarketInventoryItemSceneObject() = default;

void SuperMarketInventoryItemSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    InventoryItemSceneObject::write(stream);
}

void SuperMarketInventoryItemSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    InventoryItemSceneObject::read(stream);
}

sun_vale::SuperMarketSceneObject::ItemPtr SuperMarketInventoryItemSceneObject::record(std::string* group) const
{
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
    if (!town || !town->super_market)
        return {};
    std::string found_in;
    sun_vale::SuperMarketSceneObject::ItemPtr found = find_record(*town->super_market, name, found_in);
    // The super-market tab names its items "<group>_<good>" and keeps the
    // good's own name second.
    if (!found)
        found = find_record(*town->super_market, slot_name, found_in);
    // found_in is still empty when neither search hit, so the caller's group is cleared rather
    // than left with an old value.
    if (group)
        *group = found_in;
    return found;
}

void SuperMarketInventoryItemSceneObject::use()
{
    auto* town = dynamic_cast<sun_vale::Scene*>(scene());
    std::string group;
    sun_vale::SuperMarketSceneObject::ItemPtr record = this->record(&group);
    // The shared copy keeps the hero alive for the whole call, as params below is a reference into
    // it.
    const boost::shared_ptr<sun_vale::HeroSceneObject> hero = town ? town->hero : nullptr;
    if (!record || !hero) {
        InventoryItemSceneObject::use();
        return;
    }
    // Refused whole: the item stays, and its first-layer part must not run
    // again and again meanwhile.
    sun_vale::HeroParams& params = hero->params;
    if (params.ate_today || params.time_units <= 0.0f)
        return;
    InventoryItemSceneObject::use();

    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*town);
    raise(params.morale, record->morale, hero->effective_max_morale(), "morale", dispatcher);
    raise(params.magic_units, record->magic_units, hero->effective_max_magic_units(), "magic_units", dispatcher);
    // Having fewer units than the record asks for does not stop the use: 3 units less 5 gives 0.
    params.time_units = std::max(0.0f, params.time_units - record->time_units);
    params.ate_today = true;

    // Keyed by the record's name, not the item's, since the item may carry the longer
    // "<group>_<good>" name.
    --town->super_market->stock[group][record->name];
    sun_vale::play_sound("drink_potion", *town, false);
    if (const boost::shared_ptr<sun_vale::InventorySceneObject> inventory = town->inventory) {
        // Keeps this item alive to the end of the call.
        const boost::shared_ptr<logic::BaseSceneObject> removed = inventory->remove_item(this);
        // Refreshed after the removal, so that the screen rebuilds from an inventory without the
        // item; with no screen there is nothing to refresh.
        if (const auto& screen = inventory->screen_control())
            screen->refresh_items();
    }
}

} // namespace orvel::kiln_game::ash_hollow
