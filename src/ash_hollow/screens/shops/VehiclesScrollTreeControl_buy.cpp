// Buying the selected vehicle: the old vehicle's skills taken back as far
// as they were really added (a capped skill took less than the vehicle's
// value), the new one's added and remembered, then the morale, the money,
// the vehicle itself and the dispatches.
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"

#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/core/ActionDispatcher.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/WebStatistics.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId vehicle_shop_money_spent_id("money_spent");
const logic::ActionId vehicle_shop_buyed_id("vehicle_buyed");

// Reads a parameter by the name used in the skill maps: three names are fields of params, and the
// rest go to skill_value. swap_param_changes calls it on both sides of a change to measure what
// was really added.
float param_value(const sun_vale::HeroSceneObject& hero, const std::string& name)
{
    if (name == "time_units")
        return hero.params.time_units;
    if (name == "magic_units")
        return hero.params.magic_units;
    if (name == "morale")
        return hero.params.morale;
    return hero.skill_value(name);
}

// The group is part of the key because the current vehicle is identified by group and name
// together, so equal names in two groups stay apart.
std::string vehicle_key(const std::string& group, const std::string& name)
{
    return group + "/" + name;
}

} // namespace

// Subtracts before it adds, so that room the old vehicle took under a cap is free again for the
// new one. With a cap of 10 and a skill at 9, a vehicle worth 3 records a gain of 1. Taking back
// that 1 later returns the skill to 9, where taking back 3 would leave 7.
std::map<std::string, float> swap_param_changes(sun_vale::HeroSceneObject& hero,
                                                const std::map<std::string, float>& taken_back,
                                                const std::map<std::string, float>& added)
{
    for (const auto& [name, value] : taken_back)
        hero.change_param(name, -value, 0.0f);
    std::map<std::string, float> gains;
    for (const auto& [name, value] : added) {
        // Read inside the loop, just before its own change, so the gain excludes what came
        // earlier.
        const float before = param_value(hero, name);
        hero.change_param(name, value, 0.0f);
        gains[name] = param_value(hero, name) - before;
    }
    return gains;
}

// The checks that can refuse the purchase come before the first change to the hero, so a refusal
// leaves skills, morale, money and vehicle as they were.
void VehiclesScrollTreeControl::on_buy()
{
    if (selection_.empty())
        return;
    const std::string name = selection_.name();
    WebStatistics::instance().post_event("buy&name=" + name);
    sun_vale::VehiclesSceneObject* vehicles = vehicles_();
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const sun_vale::VehiclesSceneObject::VehiclePtr item = vehicles ? vehicles->find_item(group_name_, name) : nullptr;
    if (!item || !hero)
        return;
    if (group_name_ == hero->current_vehicle_group() && name == hero->current_vehicle()) {
        show_message(sun_vale::screen_text("root/common/@already_exist"));
        return;
    }
    const float price = price_of_(*item);
    const float money_left = hero->params.money - price;
    // Money equal to the price is enough: 300 against a price of 300 leaves 0 and the purchase
    // goes on.
    if (money_left < 0) {
        refuse_for_money(*this);
        return;
    }
    show_message(L"");
    auto* own_hero = dynamic_cast<AHHeroSceneObject*>(hero);
    std::map<std::string, float> taken_back;
    // The old vehicle is looked up through the hero's current names, so this must run before
    // set_vehicle replaces them.
    if (const auto old = vehicles->find_item(hero->current_vehicle_group(), hero->current_vehicle())) {
        refresh_names_.insert(old->name);
        // Remembered gains count only if they were recorded for the vehicle being given up.
        // Otherwise its full skill values are taken back.
        const bool known = own_hero && own_hero->vehicle_gains_owner == vehicle_key(hero->current_vehicle_group(), hero->current_vehicle());
        taken_back = known ? own_hero->vehicle_gains : old->skills;
    }
    const std::map<std::string, float> gains = swap_param_changes(*hero, taken_back, item->skills);
    if (own_hero) {
        own_hero->vehicle_gains_owner = vehicle_key(group_name_, name);
        own_hero->vehicle_gains = gains;
    }
    hero->params.morale = std::min(hero->params.morale + vehicles->morale_bonus, hero->effective_max_morale());
    // Takes the balance after the purchase, not the price.
    hero->params.accumulate_increase(money_left);
    hero->set_vehicle(group_name_, name);
    refresh_names_.insert(item->name);
    // The dispatches come last, so receivers find the hero already changed. scene_ can't be null
    // here, because the hero was reached through it.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(sun_vale::NameValueAction(vehicle_shop_money_spent_id, scene_->current_building, price));
        dispatcher->dispatch(sun_vale::NamePairAction(vehicle_shop_buyed_id, group_name_, name));
    }
}

} // namespace orvel::kiln_game::ash_hollow
