// Buying the selected food: the money check against the discounted price,
// a time shortfall taken from a new day, the hero's changes and the
// dispatches in the order the tasks and the interface expect.
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/FoodButtonsControl.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/WebStatistics.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId food_shop_get_stat_id("get_stat_param_effect");
const logic::ActionId food_shop_money_spent_id("money_spent");
const logic::ActionId food_shop_relaxed_id("relaxed");

} // namespace

void FoodsScrollTreeControl::on_buy()
{
    if (selection_.empty())
        return;
    const std::string name = selection_.name();
    // Posted before any check, so it counts attempts; the later report tells a completed purchase
    // from one refused for money.
    WebStatistics::instance().post_event("buy&name=" + name);
    const sun_vale::FoodsSceneObject::FoodPtr item = find_food_(name);
    // A non-null hero also proves that scene_ is set, which is why the code below dereferences
    // scene_ without asking again.
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!item || !hero)
        return;
    const float price = price_of_(*item);
    const float money_left = hero->params.money - price;
    float time_left = hero->params.time_units - item->time;
    // With 2 units left and a food that takes 5, the shortfall is 3; if the new day gives 10
    // units, 7 remain. A food that takes exactly what is left starts no new day and leaves 0.
    if (item->time > hero->params.time_units) {
        // A new day refills the time units; the shortfall comes out of it,
        // and a refusal for money below does not undo it.
        const float shortfall = item->time - hero->params.time_units;
        hero->on_time_units_exhausted();
        time_left = hero->params.time_units - shortfall;
    }
    BuildingScreenHost* screen = host();
    const std::string report = "food_buy&group_name=" + group_name_ + "&name=" + name;
    if (money_left < 0) {
        show_message_path("root/common/@not_enough_money");
        WebStatistics::instance().post_event(report + "&no_money=true");
        if (screen)
            screen->show_no_money_help();
        return;
    }
    show_message(L"");
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    // Read after the possible new day, and used both for the check below and for the cap on the
    // hero's morale.
    const float morale_top = hero->effective_max_morale();
    // Tested while morale still holds its old value; after the gain is added, the test would miss
    // a purchase that has just filled it up.
    if (dispatcher && hero->params.morale < morale_top)
        dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(food_shop_get_stat_id, "morale"));
    if (screen)
        screen->play_activity_animation("food", false, {});
    hero->params.accumulate_increase(money_left);
    // A shortfall larger than a whole refill makes time_left negative, for example 10 - 12 = -2,
    // and is stored as 0.
    hero->params.time_units = time_left > 0 ? time_left : 0.0f;
    // The gain is cut at the top: 95 + 10 with a top of 100 gives 100.
    hero->params.morale = std::min(hero->params.morale + item->morale, morale_top);
    if (item->food)
        hero->params.ate_today = true;
    // Sent after the hero's params are set, so a listener that reads them sees the values after
    // the purchase.
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NameValueAction(food_shop_money_spent_id, scene_->current_building, price));
    if (item->food) {
        if (dispatcher)
            dispatcher->dispatch(sun_vale::make_food_eaten_action(group_name_, name));
        sun_vale::play_sound("eat_food", *scene_, false);
    } else {
        if (dispatcher)
            dispatcher->dispatch(sun_vale::NameAction(food_shop_relaxed_id, group_name_));
        sun_vale::play_sound("relax_" + group_name_, *scene_, false);
    }
    if (!item->bonus_name.empty())
        if (const auto tutorial = AHTutorialSceneObject::find(scene_))
            tutorial->add_action("food-bought");
    WebStatistics::instance().post_event(report);
    // Activated after the price and the morale cap were read, so the bonus bought here changes
    // neither of them for its own purchase.
    if (const boost::shared_ptr<BonusesSceneObject> bonuses = scene_->bonuses_object())
        if (!item->bonus_name.empty())
            bonuses->activate_bonus(item->bonus_name);
    show_message_path(item->food ? "root/common/@tasty" : "root/common/@relaxy");
    refresh_names_.insert(name);
}

} // namespace orvel::kiln_game::ash_hollow
