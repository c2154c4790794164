/*
 * Runs a page of food buttons: builds them from the catalogue, tracks the chosen food and turns
 * cursor moves into tooltips. The buttons_ map owns the records that button_order_ and
 * tooltip_button_ point into, so on_init_buttons resets all three together. Selecting a food
 * changes the state at once but leaves the drawing to on_update, which works through
 * refresh_names_ and the pending scroll. The price of the selection is worked out on first request
 * and kept until price_valid_ is lowered. The choice is also written to the catalogue, from which
 * a rebuilt page picks it up again.
 */
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/widgets/Widget.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <typeinfo>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const food_shop_manager = "common_property_manager_id";

} // namespace

FoodsScrollTreeControl::FoodsScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(sun_vale::game_screen_path("food"), food_shop_manager);
    // The gap is applied now with the current value, and the updater applies later ones. The
    // updater captures this, which holds because properties_ belongs to the page.
    set_buttons_offset_y(properties_->int_value(
        "buttons_offset_y", 0,
        orvel::properties::make_property_value_updater<int>([this](const int& gap) { set_buttons_offset_y(gap); })));
}

// Defined here because the header only forward-declares KilnPropertyHolder, and destroying the
// unique_ptr needs the complete type.
FoodsScrollTreeControl::~FoodsScrollTreeControl() = default;

orvel::kiln::AcceptResult FoodsScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

// Null without a scene or a catalogue, and for a name the catalogue does not find in this page's
// group; callers test the result before use.
sun_vale::FoodsSceneObject::FoodPtr FoodsScrollTreeControl::find_food_(const std::string& name) const
{
    const sun_vale::FoodsSceneObject* foods = scene_ ? scene_->foods.get() : nullptr;
    return foods ? foods->find_item(group_name_, name) : nullptr;
}

// The discount is the hero's and depends on the group; with no hero the catalogue price stands.
float FoodsScrollTreeControl::price_of_(const Food& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

void FoodsScrollTreeControl::on_init_buttons()
{
    // Dropped before the map is cleared, since it points at a record the map owns.
    tooltip_button_ = nullptr;
    buttons_.clear();
    button_order_.clear();
    const sun_vale::FoodsSceneObject* foods = scene_ ? scene_->foods.get() : nullptr;
    if (!foods)
        return;
    const unsigned count = foods->group_item_count(group_name_);
    const auto& disabled = scene_->disabled_scroll_items();
    const auto group_disabled = disabled.find(group_name_);
    // Settled once for the whole loop. When it is false, group_disabled may be the end iterator,
    // and the test below then stops before following it.
    const bool check = !scene_->force_enable_scroll_items() && group_disabled != disabled.end();
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::FoodsSceneObject::FoodPtr item = foods->item_at(group_name_, i);
        if (!item || (check && group_disabled->second.count(item->name) != 0))
            continue;
        auto data = boost::make_shared<ButtonData>();
        data->name = item->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        build_item_button(*data->button, *item);
        add_button(item->name, data->button, std::string());
        buttons_[item->name] = data;
    }
    // A second pass over the finished map, so the scan order is by name, while the buttons were
    // added to the page in catalogue order. The typeid test asks for the exact class: a derived
    // button may define its own inside, so it must not count as plain.
    for (const auto& [name, data] : buttons_) {
        gui::ButtonWithSpots& button = *data->button;
        button_order_.push_back(OrderedButton{data.get(), &button, data->button, button.widget(),
                                              typeid(button) == typeid(gui::ButtonWithSpots)});
    }
    // The remembered food comes first; without one, the group's first food is chosen. Selection
    // takes effect here, but scrolling to the remembered button waits for the next on_update.
    const std::string remembered = foods->selected_item(group_name_);
    if (!remembered.empty()) {
        pending_scroll_name_ = remembered;
        on_select(remembered);
    } else if (count > 0) {
        if (const sun_vale::FoodsSceneObject::FoodPtr first = foods->item_at(group_name_, 0))
            on_select(first->name);
    }
}

void FoodsScrollTreeControl::on_select(const std::string& name)
{
    const ScrollItemKey key(name);
    // Choosing the same food again leaves the cached price and the redraw queue untouched.
    if (key.same_item(selection_))
        return;
    // The food losing the choice and the one gaining it are both queued. Going from "bread" to
    // "soup" and back before an update still leaves two names, as the set drops repeats.
    if (!selection_.empty())
        refresh_names_.insert(selection_.name());
    selection_ = key;
    refresh_names_.insert(selection_.name());
    if (scene_ && scene_->foods)
        scene_->foods->selected_items[group_name_] = name;
    // The new price is not computed here but when selected_item_price is next asked.
    price_valid_ = false;
}

void FoodsScrollTreeControl::on_buy_item(const std::string& name)
{
    // The purchase takes no name, so the choice has to be moved to this food beforehand.
    on_select(name);
    on_buy();
}

std::string FoodsScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

// Once computed, the price is answered unchanged until price_valid_ is lowered, so code that
// alters the discount must lower it too. No selection, or a food that is not found, gives 0, and
// that answer is cached as well.
float FoodsScrollTreeControl::selected_item_price()
{
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (!selection_.empty())
        if (const sun_vale::FoodsSceneObject::FoodPtr item = find_food_(selection_.name()))
            price_ = price_of_(*item);
    price_valid_ = true;
    return price_;
}

void FoodsScrollTreeControl::on_update(float)
{
    if (!pending_scroll_name_.empty()) {
        scroll_to_button(pending_scroll_name_);
        pending_scroll_name_.clear();
    }
    for (const std::string& name : refresh_names_) {
        const sun_vale::FoodsSceneObject::FoodPtr item = find_food_(name);
        if (!item)
            continue;
        // A queued name may have lost its button in a rebuild since; it is skipped, and the queue
        // is emptied regardless.
        const auto found = buttons_.find(item->name);
        if (found != buttons_.end())
            build_item_button(*found->second->button, *item);
    }
    refresh_names_.clear();
}

FoodsScrollTreeControl::ButtonData*
FoodsScrollTreeControl::button_at(const orvel::math::Point2<int>& point) const
{
    // A hover asks this with the point alone. The plain button's inside
    // answers no for a point off its own rectangle before it asks its
    // parents, so the rectangle alone turns most buttons away; any other
    // kind of button (or one put in its data's place since) is asked in
    // full. The rectangle is read off the button's widget, whose place on
    // the screen is its parent's plus its own offset (as the widget works
    // out its absolute position): the parent the buttons share is asked
    // once, not the whole chain of parents again for each button.
    const Kiln::WidgetContainer* known_parent = nullptr;
    int parent_x = 0, parent_y = 0;
    for (const OrderedButton& entry : button_order_) {
        gui::ButtonWithSpots& button = *entry.data->button;
        // An equal address is not proof enough: a new button could have been allocated where a
        // destroyed one stood. The expired weak pointer reveals that, and the button then gets the
        // full test without its stored widget being read.
        if (entry.plain && &button == entry.button && !entry.made.expired()) {
            const Kiln::WidgetContainer& widget = *entry.widget;
            int x = widget.mX, y = widget.mY;
            if (const Kiln::WidgetContainer* up = widget.mParent) {
                if (up != known_parent) {
                    known_parent = up;
                    up->AbsolutePosition(parent_x, parent_y);
                }
                x += parent_x;
                y += parent_y;
            }
            // The right and bottom edges lie outside. With the parent at 100, an offset of 10 and
            // a width of 50, x from 110 to 159 passes and 160 does not.
            if (point.x < x || point.x >= x + widget.mWidth || point.y < y || point.y >= y + widget.mHeight)
                continue;
        }
        // Passing the rectangle is no hit yet: a hidden button, or one cut off by its parents, is
        // still turned down here. Where buttons overlap, the first by name wins.
        if (button.visible() && button.inside(point))
            return entry.data;
    }
    return nullptr;
}

// Compares addresses with the buttons themselves, so a control nested inside a button is not
// recognised.
bool FoodsScrollTreeControl::owns_button(const orvel::kiln::Control* control) const
{
    if (!control)
        return false;
    for (const auto& [name, data] : buttons_)
        if (data->button.get() == control)
            return true;
    return false;
}

orvel::kiln::HandleResult FoodsScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("FoodButtonsControl::handle");
    orvel::kiln::HandleResult result;
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return result;
    const orvel::math::Point2<int> at = move->position();
    bool shown = false;
    bool over_button = false;
    // The event carries the id of the control that took it, so a move counts as over a button once
    // that button has handled it; button_at then finds the record by position.
    for (const auto& [name, data] : buttons_)
        over_button = over_button || event.handled() == orvel::kiln::control_id(data->button.get());
    // The zone lies over the room: a move another control took (a dialog
    // over the room, a thing to gather) is not the player pointing at the
    // page, so it takes the selected food's tooltip away instead.
    if (over_button)
        shown = show_item_tooltip(button_at(at));
    else if (event.handled() == 0 && scroll_control && scroll_control->tooltip_zone().contains(at.x, at.y))
        shown = show_selected_item_tooltip();
    // Covers a move that hit nothing as well as a tooltip that could not be shown. The move is
    // claimed below only while a tooltip is up.
    if (!shown)
        hide_tooltip_();
    return result.set(shown);
}

void FoodsScrollTreeControl::hide_tooltip_()
{
    // The pointer doubles as the mark that a tooltip is up, so the repeated calls from cursor
    // moves over empty space end here.
    if (!tooltip_button_)
        return;
    tooltip_button_ = nullptr;
    hide_previews_();
    clear_shop_tooltip(*this);
}

bool FoodsScrollTreeControl::show_selected_item_tooltip()
{
    // With nothing selected, or a selected food that has no button, the search fails and the
    // answer is false, upon which handle hides the tooltip.
    const auto found = buttons_.find(selected_item_name());
    return found != buttons_.end() && show_item_tooltip(found->second.get());
}

} // namespace orvel::kiln_game::ash_hollow
