/*
 * Builds the buy buttons of one super-market group and carries out a purchase when one is pressed.
 * on_init_buttons walks the catalogue group and build_item_button_ gives each offered good its
 * pictures, title and price. on_select checks money and required furniture, stores the good in the
 * inventory, reports the purchase and raises rebuild_pending_. The next on_update lowers that flag
 * and builds the buttons anew, and handle leaves events alone in between.
 */
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"

#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ShopButtons.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId market_money_spent_id("money_spent");
const logic::ActionId market_item_buyed_id("super_market_item_buyed");

std::string market_design_path() { return sun_vale::game_screen_path("super_market"); }

} // namespace

// A null scene is allowed: on_init_buttons then makes no buttons and on_select buys nothing.
SuperMarketScrollTreeControl::SuperMarketScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    // Kept as a member because the holder passes later changes of the offset on to this tab.
    properties_ = bind_buttons_offset(*this, market_design_path());
}

// Defaulted here because the unique_ptr member needs the complete KilnPropertyHolder, which the
// header only forward-declares.
SuperMarketScrollTreeControl::~SuperMarketScrollTreeControl() = default;

orvel::kiln::AcceptResult SuperMarketScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

void SuperMarketScrollTreeControl::on_init_buttons()
{
    // Points at data owned by buttons_, so it is reset before the map is cleared and would dangle
    // otherwise.
    hovered_button_ = nullptr;
    buttons_.clear();
    const sun_vale::SuperMarketSceneObject* market = scene_ ? scene_->super_market.get() : nullptr;
    if (!market)
        return;
    const unsigned count = market->group_item_count(group_name_);
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::SuperMarketSceneObject::ItemPtr item = market->item_at(group_name_, i);
        // A name that already has a button is skipped, so of two catalogue entries with one name
        // the first wins.
        if (!item || !scroll_item_offered(*scene_, group_name_, item->name) || buttons_.count(item->name) != 0)
            continue;
        add_shop_button(*this, buttons_, item->name, std::string(),
                        [&](ButtonData&, gui::ButtonWithSpots& button) { build_item_button_(*item, button); });
    }
}

// Needs a scene: scene_ is used without a test, as on_init_buttons comes here only after finding
// the catalogue through it.
void SuperMarketScrollTreeControl::build_item_button_(const Item& item, gui::ButtonWithSpots& button)
{
    button.remove_spots();
    const std::string design = market_design_path() + "/button";
    add_shop_image_spot(button, *scene_, design + "/back");
    add_shop_icon_spot(button, *scene_, design + "/icon", "gui/icons/super_market/" + group_name_ + "/" + item.name);
    add_shop_text_spot(button, *scene_, design + "/title",
                       sun_vale::screen_text("root/super_market_item_names/@" + item.name));
    const sun_vale::HeroSceneObject* hero = scene_->hero.get();
    // The same discount call as in on_select, so the button shows what a purchase charges; without
    // a hero the catalogue price stands.
    add_shop_price_spots(button, *scene_, design, hero ? hero->discounted_price(item.price, group_name_) : item.price);
    finish_shop_button(button);
}

bool SuperMarketScrollTreeControl::has_required_furniture(const Item& item) const
{
    // A good without requirements passes even when the scene has no furniture catalogue; with
    // requirements, a missing catalogue or group means no.
    if (item.furnitures.empty())
        return true;
    const sun_vale::FurnituresSceneObject* furnitures = scene_ ? scene_->furnitures.get() : nullptr;
    if (!furnitures)
        return false;
    const auto owned = furnitures->owned_items.find(item.requiered_furniture_group);
    if (owned == furnitures->owned_items.end())
        return false;
    for (const std::string& name : item.furnitures)
        if (owned->second.count(name) == 0)
            return false;
    return true;
}

void SuperMarketScrollTreeControl::on_select(const std::string& name)
{
    sun_vale::SuperMarketSceneObject* market = scene_ ? scene_->super_market.get() : nullptr;
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const sun_vale::SuperMarketSceneObject::ItemPtr item = market ? market->find_item(group_name_, name) : nullptr;
    if (!item || !hero)
        return;
    const float price = hero->discounted_price(item->price, group_name_);
    const float rest = hero->params.money - price;
    clear_shop_tooltip(*this);
    // Money equal to the price is enough: 30 against a price of 30 leaves 0 and goes on, 29 leaves
    // -1 and is refused.
    if (rest < 0) {
        refuse_for_money(*this);
        return;
    }
    if (!has_required_furniture(*item)) {
        show_message(sun_vale::screen_text("root/common/@some_furnitures_needed"));
        return;
    }
    // The inventory name joins group and good, so "milk" of group "food" becomes "food_milk" and
    // equal names in two groups stay apart.
    if (scene_->inventory)
        scene_->inventory->add_item(
            boost::make_shared<SuperMarketInventoryItemSceneObject>(group_name_ + "_" + name, name), false);
    show_message(L"");
    hero->params.accumulate_increase(rest);
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NameValueAction(market_money_spent_id, scene_->current_building, price));
    // Counted before the second action is sent, so its handlers already find this purchase in the
    // stock; the count rises without a dispatcher too.
    ++market->stock[group_name_][name];
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NamePairAction(market_item_buyed_id, group_name_, name));
    // Rebuilding is left to on_update, because it clears buttons_ while the press of one of them
    // may still be running.
    rebuild_pending_ = true;
}

void SuperMarketScrollTreeControl::on_update(float)
{
    if (rebuild_pending_) {
        rebuild_pending_ = false;
        init_buttons();
    }
}


// Goods show no tooltip: hovering only takes away what the screen showed.
orvel::kiln::HandleResult SuperMarketScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("SuperMarketScrollTreeControl::handle");
    orvel::kiln::HandleResult result;
    // The buttons still date from before the purchase, so the event gets an untouched result until
    // on_update has replaced them.
    if (rebuild_pending_)
        return result;
    return result.set(
        follow_hover(*this, event, buttons_, hovered_button_, [](const ButtonData&, const orvel::math::Point2<int>&) {}));
}


} // namespace orvel::kiln_game::ash_hollow
