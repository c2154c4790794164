// Buying the selected goods: the money check, the buy-once record, the
// inventory item and the dispatches in the order the goods tasks expect
// ("goods_buyed" before "money_spent").
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/shops/ShopsLog.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId goods_shop_buyed_id("goods_buyed");
const logic::ActionId goods_shop_money_spent_id("money_spent");
const logic::ActionId goods_shop_stat_id("get_stat_param_effect");

} // namespace

// Works on the current selection in two stages: every return up to the ownership test leaves
// without a purchase, and everything after that test carries one out, so a new reason to refuse
// belongs before add_owned. The price is worked out once and serves both the balance and the
// "money_spent" action.
void ItemsScrollTreeControl::on_buy()
{
    if (selection_.empty())
        return;
    const std::string name = selection_.name();
    WebStatistics::instance().post_event("buy&name=" + name);
    sun_vale::GoodsSceneObject* goods = goods_();
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const sun_vale::GoodsSceneObject::GoodsPtr item = goods ? goods->find_item(group_name_, name) : nullptr;
    // Finding a hero also proves that scene_ is set, which is why the lines below use scene_
    // without testing it again.
    if (!item || !hero) {
        sun_vale::shops_log_line("goods shop " + group_name_ + ": no goods named " + name + ", nothing bought");
        return;
    }
    const float price = price_of_(*item);
    const float money_left = hero->params.money - price;
    const std::string report = "item_buy&group_name=" + group_name_ + "&name=" + name;
    // A balance of exactly zero is enough: 50 money against a price of 50 leaves 0 and buys, while
    // a price of 60 gives -10 and is refused.
    if (money_left < 0) {
        show_message_path("root/common/@not_enough_money");
        WebStatistics::instance().post_event(report + "&no_money=true");
        if (BuildingScreenHost* screen = host())
            screen->show_no_money_help();
        return;
    }
    show_message(L"");
    // Goods already recorded as owned end here with no charge and no action dispatched.
    if (goods->contains(group_name_, name))
        return;
    if (item->buy_once)
        goods->add_owned(group_name_, name);
    if (item->inventory && scene_->inventory) {
        // "lamp" in "mansion" becomes the item "mansion_lamp" under "goods", while "lamp" in a
        // group "garden" becomes "garden_lamp" with that same text as its second argument.
        const std::string item_name = group_name_ + "_" + name;
        auto made = boost::make_shared<sun_vale::InventoryItemSceneObject>(
            item_name, group_name_ == "mansion" ? std::string("goods") : item_name);
        // The use actions are assigned first, so the inventory receives an item that is already
        // complete.
        made->assign_use_actions(item->actions);
        scene_->inventory->add_item(made, false);
    }
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NamePairAction(goods_shop_buyed_id, group_name_, name));
    WebStatistics::instance().post_event(report);
    // With a maximum of 100, morale 95 and a bonus of 10 end at 100, not 105.
    hero->params.morale = std::min(hero->params.morale + goods->morale_bonus, hero->effective_max_morale());
    if (goods->morale_bonus > 0 && dispatcher)
        dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(goods_shop_stat_id, "morale"));
    hero->params.accumulate_increase(money_left);
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NameValueAction(goods_shop_money_spent_id, scene_->current_building, price));
    rebuild_pending_ = true;
    if (scene_->requirements_helper)
        scene_->requirements_helper->clear_target();
}

} // namespace orvel::kiln_game::ash_hollow
