/*
 * Builds a building's goods grid from the catalogue, hands pressed items to a cart it owns and
 * turns that cart into owned goods, morale and spent money. Grid presses, cart removals and
 * purchases all meet in needs_rebuild_: they set the flag, and on_update later runs
 * recreate_buttons and then update_buy_button. Hovering takes a separate path: handle passes the
 * pointer position to update_tooltip, which compares the button found there with
 * current_button_data_. That raw pointer refers into button_data_, so it has to be reset before
 * the list is emptied.
 */
#include "sun_vale/screens/GoodsButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/GoodsTooltip.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const goods_manager = "common_property_manager_id";
// buy dispatches the first once per bought item, the second once with the whole cost, and the
// third when the morale bonus is above zero.
const logic::ActionId goods_buyed_id("goods_buyed");
const logic::ActionId goods_money_spent_id("money_spent");
const logic::ActionId goods_get_stat_id("get_stat_param_effect");

// Gives an empty pointer when the scene has no resources object, so code that draws the result
// itself has to test it, as on_draw does.
boost::shared_ptr<Kiln::Image> goods_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

} // namespace

// No grid is built here: needs_rebuild_ starts out true, so the first on_update fills the grid and
// attaches the panel and the scroll bar. Without a scene the title, the background and the scroll
// bar's setup are left out.
GoodsButtonsControl::GoodsButtonsControl(const std::string& building_name, Scene* scene)
    : scene_(scene), building_name_(building_name), path_(game_screen_path("goods"))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, goods_manager);
    panel_properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", goods_manager);
    scroll_properties_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", goods_manager);
    // The cart's constructor calls path() and scene() on this object. Both are already set,
    // because the initialiser list runs before this body.
    shop_cart_ = boost::make_shared<ShopCart>(this);
    buy_button_ = boost::make_shared<gui::ButtonWithSpots>();
    settings_.read(*properties_);
    if (scene_) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_goods"),
                                                     path_ + "/title/text", goods_manager, game_font_loader(*scene_));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
        back_image_ = goods_image(*scene_, "gui/windows/object_back");
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
    }
    // The returned value is ignored; the updater parses the property text straight into back_pos_.
    properties_->value("back_pos", orvel::math::Point2<int>(0, 0),
                       orvel::kiln::TextPropertyUpdater::make(
                           [this](const std::string& text) { orvel::kiln::from_property_text(text, back_pos_); }));
    scroll_bar_.set_scrollable(&scrolling_);
    // In design mode the bar takes its preferred width and at least its preferred height: with a
    // preferred size of 20 x 60, a height of 40 becomes 60, while a height of 300 stays.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Dimensions2<int> least = scroll_bar_.preferred_dimensions();
        scroll_properties_->set_dimensions({least.width, std::max(scroll_bar_.dimensions().height, least.height)});
    }
    attach(shop_cart_.get());
    attach(buy_button_.get());
    buy_button_->set_callback([this] { buy(); });
    // The button owns its property holder, while the holder gets a plain pointer back, so the two
    // do not keep each other alive in a circle.
    buy_button_->set_keep_alive(
        boost::make_shared<orvel::kiln::PropertyControlHolder>(buy_button_.get(), path_ + "/buy", goods_manager));
    // The cart is still empty, so this call leaves the button hidden.
    update_buy_button();
}

// Controls are taken apart while all members still exist. scrolling_ is declared after scroll_bar_
// and is therefore destroyed before it, so the bar's pointer to it is cut first.
GoodsButtonsControl::~GoodsButtonsControl()
{
    shop_cart_->clear();
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    for (const auto& data : button_data_)
        data->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
    buy_button_->detach();
    shop_cart_->detach();
}

// Closing the panel abandons the picks without charging for them; the rebuild that clear requests
// puts them back into the grid.
void GoodsButtonsControl::on_close()
{
    shop_cart_->clear();
}

// Replaces the whole grid. It destroys the old buttons, so it must not run from one of their
// callbacks; on_update is the place for it.
void GoodsButtonsControl::recreate_buttons()
{
    // The hovered item is remembered by name, because its record dies with the old list. If the
    // item is still on offer, the pointer is set to the new record below, and update_tooltip then
    // sees no change and keeps the open tooltip.
    const std::string current = current_button_data_ ? current_button_data_->name : std::string();
    current_button_data_ = nullptr;
    for (const auto& data : button_data_)
        data->button->detach();
    button_data_.clear();
    const orvel::math::Vector2<int> offset = properties_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    unsigned cols = read_unsigned(*properties_, "cols", 3u);
    if (cols == 0)
        cols = 1;
    const orvel::math::Point2<int> first =
        panel_properties_->value("first_position", orvel::math::Point2<int>(0, 0));
    GoodsSceneObject* goods = scene_ ? scene_->goods.get() : nullptr;
    std::vector<GoodsSceneObject::GoodsPtr> list;
    if (goods)
        for (unsigned i = 0; i < goods->group_item_count(building_name_); ++i)
            if (GoodsSceneObject::GoodsPtr item = goods->item_at(building_name_, i))
                list.push_back(item);
    {
        orvel::ProfileScope profile("GoodsButtonsControl::recreate_buttons::goods_sort");
        // The order follows the catalogue price, not the discounted price printed on the button.
        std::stable_sort(list.begin(), list.end(),
                         [](const GoodsSceneObject::GoodsPtr& a, const GoodsSceneObject::GoodsPtr& b) {
                             return a->price < b->price;
                         });
    }
    orvel::math::Point2<int> extent(0, 0);
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    for (const GoodsSceneObject::GoodsPtr& item : list) {
        // An item is on offer if its own flag enables it or if its name is in the set unlocked for
        // this building; either is enough. Owned goods and goods already in the cart are then left
        // out.
        const auto unlocked = goods->enabled_items.find(building_name_);
        const bool shown = item->enabled || (unlocked != goods->enabled_items.end() && unlocked->second.count(item->name));
        if (!shown || goods->contains(building_name_, item->name) || shop_cart_->contains(item->name))
            continue;
        auto data = boost::make_shared<ButtonData>();
        data->name = item->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        if (data->name == current)
            current_button_data_ = data.get();
        gui::ButtonWithSpots& button = *data->button;
        const std::string p = path_ + "/button";
        const auto images = scene_image_loader(*scene_);
        const auto fonts = game_font_loader(*scene_);
        button.add_spot(gui::make_image_button_spot(p + "/back", goods_manager, images), 0);
        // The size is measured while the back is the only spot, so the label, price and icon added
        // later do not change the cell size.
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        button.set_dimensions({corner.x, corner.y});
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        // A label made for the button is preferred; goods without one show their general name.
        const std::wstring label = skin && skin->text_exists("root/goods_button_names", item->name)
                                       ? screen_text("root/goods_button_names/@" + item->name)
                                       : screen_text("root/goods_names/@" + item->name);
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(label, p + "/goods_name", goods_manager, fonts, true),
                        0);
        orvel::TextParams price;
        // Without a hero there is no discount to ask for, and the catalogue price is shown.
        price.set_float(L"%price%", hero ? hero->discounted_price(item->price, building_name_) : item->price);
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price), p + "/price",
                                                                goods_manager, fonts, true),
                        0);
        const std::string icon = "gui/icons/goods/" + building_name_ + "/" + item->name;
        button.add_spot(gui::make_image_button_spot(goods_image(*scene_, icon + "_normal"),
                                                    goods_image(*scene_, icon + "_active"),
                                                    goods_image(*scene_, icon + "_selected"),
                                                    goods_image(*scene_, icon + "_disabled"), p + "/icon",
                                                    goods_manager, images),
                        0);
        // The callback carries its own copy of the name, so it does not depend on the local list,
        // and the cart looks the item up afresh.
        const std::string name = item->name;
        button.set_callback([this, name] { add_to_cart(name); });
        button.enable_hand_cursor();
        const orvel::math::Dimensions2<int> cell = button.dimensions();
        // The record is not in button_data_ yet, so the list's size is this button's index.
        // Skipped goods leave no gap: if the second of three is owned, the third gets index 1.
        button.set_position(grid_position(button_data_.size(), cols, first, offset, cell));
        extent.x = std::max(extent.x, button.position().x + cell.width);
        extent.y = std::max(extent.y, button.position().y + cell.height);
        content_.attach(&button);
        button_data_.push_back(data);
    }
    // The first position is added again as a margin on the far sides: with first.x at 10 and the
    // rightmost button ending at 310, the content is 320 wide. An empty grid is left with the
    // margin alone.
    content_.set_dimensions({extent.x + first.x, extent.y + first.y});
    // Each part is detached before it is attached, so the same steps serve the first build and
    // every later one. The scroll bar goes last, after the panel.
    content_.detach();
    panel_.attach(&content_);
    panel_.detach();
    attach(&panel_);
    scroll_bar_.detach();
    attach(&scroll_bar_);
}

// Remakes the button's spots from the cart total and the hero's money. It drops the old spots, so
// a cart change reaches it through on_update and not from within the button's own press.
void GoodsButtonsControl::update_buy_button()
{
    buy_button_->remove_spots();
    const int total = shop_cart_->total();
    const std::string p = path_ + "/buy";
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (scene_) {
        const auto images = scene_image_loader(*scene_);
        const auto fonts = game_font_loader(*scene_);
        // Having exactly the total is enough: with 50 money a total of 50 gets the normal back and
        // 51 the deny one. The deny back does not block the press; buy tests the money again and
        // shows the message.
        const bool short_of_money = !hero || hero->params.money < static_cast<float>(total);
        buy_button_->add_spot(gui::make_image_button_spot(p + "/back" + (short_of_money ? "_deny" : ""), goods_manager,
                                                          images),
                              0);
        buy_button_->add_spot(gui::make_image_button_spot(p + "/icon", goods_manager, images), 0);
        // The label is the design's: its "text_key" names it.
        buy_button_->add_spot(gui::make_text_button_spot(p + "/text", goods_manager, fonts), 0);
        orvel::TextParams price;
        price.set_int(L"%price%", total);
        buy_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price),
                                                                      p + "/price", goods_manager, fonts, true),
                              0);
    }
    buy_button_->set_visible(total > 0);
}

// Works in two passes: the first only selects entries and adds up their prices, the second changes
// the hero and the catalogue. A hero who cannot pay for everything therefore buys nothing and
// keeps the cart.
void GoodsButtonsControl::buy()
{
    if (shop_cart_->items().empty() || !scene_)
        return;
    HeroSceneObject* hero = scene_->hero.get();
    GoodsSceneObject* goods = scene_->goods.get();
    if (!hero || !goods)
        return;
    // What is charged and counted is what goes through: an entry whose item
    // left the catalogue or was bought meanwhile costs nothing.
    std::vector<std::string> bought;
    int cost = 0;
    for (const auto& entry : shop_cart_->items()) {
        const GoodsSceneObject::GoodsPtr item = goods->find_item(building_name_, entry->name);
        // A name counts once even if the cart holds it twice. With entries of 30 and 20 where the
        // second is already owned, the cost is 30.
        if (!item || goods->contains(building_name_, entry->name) ||
            std::find(bought.begin(), bought.end(), entry->name) != bought.end())
            continue;
        bought.push_back(entry->name);
        // The price fixed when the entry was made is charged, so the hero pays what the cart
        // showed even if the discount has changed since.
        cost += entry->price;
    }
    if (hero->params.money - static_cast<float>(cost) < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    show_message(L"");
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    for (const std::string& name : bought) {
        // Ownership is recorded before the action goes out, so a listener that asks the catalogue
        // already finds the item owned.
        goods->add_owned(building_name_, name);
        if (dispatcher)
            dispatcher->dispatch(NamePairAction(goods_buyed_id, building_name_, name));
    }
    // The bonus counts per item and stops at the hero's maximum: morale 95 with three goods at 2
    // each would be 101, and a maximum of 100 holds it there.
    hero->params.morale = std::min(hero->params.morale + static_cast<float>(bought.size()) * goods->morale_bonus,
                                   hero->effective_max_morale());
    if (goods->morale_bonus > 0 && dispatcher)
        dispatcher->dispatch(GetStatParamEffectEvent(goods_get_stat_id, "morale"));
    // This call receives the balance after the purchase, the action below the amount spent: with
    // 100 money and a cost of 30 they get 70 and 30.
    hero->params.accumulate_increase(hero->params.money - static_cast<float>(cost));
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(goods_money_spent_id, building_name_, static_cast<float>(cost)));
    // Cleared last, since the loop above reads the entries. This also requests the rebuild that
    // removes the bought goods from the grid and hides the buy button.
    shop_cart_->clear();
}

// Runs inside the pressed grid button's callback, so that button stays in button_data_ until the
// next update. The hover state is dropped at once, because the item is about to leave the grid.
void GoodsButtonsControl::add_to_cart(const std::string& name)
{
    shop_cart_->add_item(name);
    needs_rebuild_ = true;
    tooltip_.reset();
    current_button_data_ = nullptr;
}

GoodsButtonsControl::ButtonData* GoodsButtonsControl::button_data_at(const orvel::math::Point2<int>& point)
{
    // Searched from the back, so where buttons overlap the one added last wins.
    for (auto it = button_data_.rbegin(); it != button_data_.rend(); ++it)
        if ((*it)->button->inside(point))
            return it->get();
    return nullptr;
}

// Returns whether a grid button lies under the point. The tooltip is remade only when that button
// changes, so moving within one button costs no new control.
bool GoodsButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        tooltip_.reset();
        current_button_data_ = nullptr;
        return false;
    }
    ButtonData* record = button_data_at(point);
    if (record != current_button_data_) {
        tooltip_.reset();
        current_button_data_ = record;
        const GoodsSceneObject* goods = scene_ ? scene_->goods.get() : nullptr;
        const GoodsSceneObject::GoodsPtr item = record && goods ? goods->find_item(building_name_, record->name) : nullptr;
        // An item is found only when there is a scene, so the scene needs no test of its own here.
        if (item) {
            tooltip_ = create_tooltip_info(*scene_, *item, {}, true, false);
            if (tooltip_) {
                tooltip_->set_position(
                    properties_->value("tooltip_info_pos", orvel::math::Point2<int>(600, 500)));
                // The action carries a plain pointer; tooltip_ remains the owner and has to hold
                // the control for as long as it is shown.
                if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
                    dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
            }
        }
    }
    return record != nullptr;
}

orvel::kiln::AcceptResult GoodsButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

orvel::kiln::HandleResult GoodsButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("GoodsButtonsControl::handle");
    // Until the rebuild, button_data_ may still list an item that has gone into the cart, and
    // hovering it would bring its tooltip back.
    if (needs_rebuild_)
        return false;
    // An event taken by the scroll bar or a grid button still updates the hover; one taken by
    // anything else means the pointer is busy elsewhere, so the tooltip goes.
    if (event.handled() != 0) {
        if (!handled_by_grid(event, scroll_bar_, button_data_)) {
            tooltip_.reset();
            current_button_data_ = nullptr;
            return false;
        }
    }
    // The wheel counts as well as movement, since scrolling can bring another button under a
    // resting pointer.
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event) || dynamic_cast<const orvel::kiln::WheelEvent*>(&event))
        return update_tooltip(dynamic_cast<const orvel::kiln::CursorEvent&>(event).position());
    return false;
}

// The buy button is refreshed together with the grid, so both show the same state of the cart.
void GoodsButtonsControl::on_update(float)
{
    if (!needs_rebuild_)
        return;
    needs_rebuild_ = false;
    recreate_buttons();
    update_buy_button();
}

void GoodsButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (back_image_)
        graphics->DrawImage(back_image_.get(), back_pos_.x, back_pos_.y);
    title_spots_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
