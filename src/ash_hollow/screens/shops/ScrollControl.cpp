/*
 * Assembles a scroll-shaped window from a paper back, a content panel, a front with two animated
 * rolls, a scroll bar and tab buttons, and swaps tab pages in the panel. init must run before tabs
 * are added, because it sets the path and manager their buttons are configured from. select_tab
 * then exchanges the page, returns to the top and informs the page and the owner. scroll_position_
 * is the shared state from which the paper's shift and the rolls' time are worked out at drawing.
 * Missing pictures or animations leave null members, and the parts that need them are skipped.
 */
#include "ash_hollow/screens/shops/ScrollControl.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string scroll_pictures = "gui/interface/scroll/";

} // namespace

// Draws the paper at the rows the window works out. The owner is a plain pointer and must outlive
// this control.
class ScrollControl::ScrollBackControl : public orvel::kiln::Control
{
public:
    ScrollBackControl(ScrollControl* owner, const std::string& path, const std::string& manager)
        : owner_(owner), holder_(this, path, manager)
    {
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        // paper_rows is empty when there is no paper, so a null picture is not drawn.
        for (const int y : owner_->paper_rows())
            orvel::kiln::draw_image(owner_->paper_, graphics, 0, y);
    }

private:
    ScrollControl* owner_;
    orvel::kiln::PropertyControlHolder holder_;
};

// Shows one page at a time without owning it. The tab records hold the pages, so once a page is
// destroyed content() gives null and the window reports zero sizes.
class ScrollControl::ContentPanelControl : public orvel::kiln::Control
{
public:
    ContentPanelControl(const std::string& path, const std::string& manager) : holder_(this, path, manager) {}
    void set_content(const boost::weak_ptr<orvel::kiln::Control>& content)
    {
        // The old page is detached before the reference is replaced, as afterwards it could no
        // longer be reached from here. One that has already expired needs no detaching.
        if (const auto shown = content_.lock())
            shown->detach();
        content_ = content;
        if (const auto shown = content_.lock())
            attach(shown.get());
    }
    boost::shared_ptr<orvel::kiln::Control> content() const { return content_.lock(); }

private:
    boost::weak_ptr<orvel::kiln::Control> content_;
    orvel::kiln::PropertyControlHolder holder_;
};

// Draws the shadow first and the two rolls over it, and keeps the time per scrolled pixel that
// set_roll_times reads.
class ScrollControl::ScrollFrontControl : public orvel::kiln::Control
{
public:
    ScrollFrontControl(ScrollControl* owner, const std::string& path, const std::string& manager)
        : owner_(owner), holder_(this, path, manager)
    {
        orvel::kiln::KilnPropertyHolder node(path, manager);
        // The default of 0.1 applies when the property is absent.
        anim_time_per_scroll_ = node.float_value(
            "anim_time_per_scroll", 0.1f, orvel::properties::make_value_updater(&anim_time_per_scroll_));
        shadow_up_offset_ = node.value("shadow_up_offset", orvel::math::Vector2<int>(0, 0),
                                       orvel::properties::make_value_updater(&shadow_up_offset_));
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (owner_->shadow_)
            orvel::kiln::draw_image(owner_->shadow_, graphics, shadow_up_offset_.x, shadow_up_offset_.y);
        // Times are set on each draw, so the rolls follow the scroll position without scroll_to
        // having to touch them.
        owner_->set_roll_times();
        for (const auto& roll : {owner_->upper_roll_, owner_->lower_roll_})
            if (roll && graphics)
                roll->render(*graphics);
    }
    float anim_time_per_scroll() const { return anim_time_per_scroll_; }

private:
    ScrollControl* owner_;
    float anim_time_per_scroll_ = 0.1f;
    orvel::math::Vector2<int> shadow_up_offset_{0, 0};
    orvel::kiln::PropertyControlHolder holder_;
};

ScrollControl::ScrollControl(BuildingScreenHost* owner,
                             const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources)
    : owner_(owner), resources_(resources)
{
}

// The holder was built on a plain pointer to the bar, so it goes first. The bar in turn points at
// this window and is destroyed while the window's members still exist.
ScrollControl::~ScrollControl()
{
    scroll_bar_holder_.reset();
    scroll_bar_.reset();
}

orvel::kiln::AcceptResult ScrollControl::accepts(const orvel::kiln::events::Event&)
{
    return {};
}

orvel::kiln::HandleResult ScrollControl::handle(const orvel::kiln::events::Event&)
{
    return false;
}

// Outlines the tooltip zone in red when the draw_tooltip_zone property is on. The coordinates are
// relative to the window, unlike those from tooltip_zone(), which are absolute.
void ScrollControl::on_draw(Kiln::Graphics* graphics)
{
    if (!draw_tooltip_zone_ || !graphics)
        return;
    graphics->SetColor(Kiln::Color(255, 0, 0));
    graphics->DrawRect(tooltip_zone_position_.x, tooltip_zone_position_.y, tooltip_zone_dimensions_.width - 1,
                       tooltip_zone_dimensions_.height - 1);
}

// The lower roll is placed from the bottom edge, so a new height must move it: a height of 600
// with an offset of 40 puts it at 560.
void ScrollControl::on_dimensions_changed()
{
    Control::on_dimensions_changed();
    if (lower_roll_)
        lower_roll_->set_position(0.0f, float(dimensions().height - scroll_down_bottom_offset_));
}

// The scroll bar is given this window as its scrollable. In these methods the content is the page,
// which moves, and the view is the panel around it; without a page, position and size are zero.
orvel::math::Point2<int> ScrollControl::content_position()
{
    const auto page = content_ ? content_->content() : nullptr;
    return page ? page->position() : orvel::math::Point2<int>(0, 0);
}

orvel::math::Dimensions2<int> ScrollControl::content_dimensions()
{
    const auto page = content_ ? content_->content() : nullptr;
    return page ? page->dimensions() : orvel::math::Dimensions2<int>(0, 0);
}

orvel::math::Dimensions2<int> ScrollControl::view_dimensions()
{
    return content_ ? content_->dimensions() : orvel::math::Dimensions2<int>(0, 0);
}

// Moves the page inside the panel and does nothing when no page is shown.
void ScrollControl::set_content_position(const orvel::math::Point2<int>& position)
{
    if (const auto page = content_ ? content_->content() : nullptr)
        page->set_position(position);
}

// True only where page and panel overlap, so parts of a page scrolled out of the panel do not
// count. The point is in absolute coordinates.
bool ScrollControl::over_page(const orvel::math::Point2<int>& point)
{
    // The page's and the panel's rectangles are tested directly, then this
    // window's own rectangle and parents.
    const auto within = [&point](const orvel::kiln::Control& control) {
        const orvel::math::Point2<int> at = control.absolute_position();
        const orvel::math::Dimensions2<int> size = control.dimensions();
        // Right and bottom edges are excluded: a control at x 100 with width 50 covers 100 to 149.
        return point.x >= at.x && point.x < at.x + size.width && point.y >= at.y && point.y < at.y + size.height;
    };
    const auto page = content_ ? content_->content() : nullptr;
    // A page can only come from an existing panel, so testing page first also guards the use of
    // content_.
    return page && within(*page) && within(*content_) && Control::inside(point);
}

// Loads pictures and rolls before reading properties, and stores path_ and manager_ before
// create_scroll_bar_, which uses both.
void ScrollControl::init(const std::string& path, std::string name)
{
    const std::string exit_path = path + "/exit";
    exit_button_.set_keep_alive(
        boost::make_shared<orvel::kiln::PropertyControlHolder>(&exit_button_, exit_path, name));
    exit_button_.add_spot(
        gui::make_image_button_spot(exit_path + "/icon", name,
                                    scene_images(resources_ ? resources_->scene() : nullptr)),
        0);
    // Goes through a method that reads exit_callback at the press, so the callback may be set or
    // changed after init.
    exit_button_.set_callback([this] { on_exit_pressed_(); });

    const auto animation = resources_ ? resources_->animation(scroll_pictures + "scroll_up") : nullptr;
    paper_ = image_(scroll_pictures + "main_paper");
    shadow_ = image_(scroll_pictures + "shadow_up");
    // Both rolls play the same animation but need a render object each, because their positions
    // differ.
    if (animation) {
        upper_roll_ = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
        lower_roll_ = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
        upper_roll_->set_animation(animation);
        lower_roll_->set_animation(animation);
    }

    path_ = path;
    manager_ = name;
    holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, name);
    using orvel::properties::make_property_value_updater;
    using orvel::properties::make_value_updater;
    // Uses the setter for the first value and for later updates, since a changed offset must also
    // move the lower roll. The rolls already exist by now, so the first value reaches them.
    set_scroll_down_bottom_offset(holder_->int_value(
        "scroll_down_bottom_offset", 0, make_property_value_updater<int>([this](const int& offset) {
            set_scroll_down_bottom_offset(offset);
        })));
    tooltip_zone_position_ = holder_->value("tooltip_zone_position", orvel::math::Point2<int>(0, 0),
                                            make_value_updater(&tooltip_zone_position_));
    tooltip_zone_dimensions_ = holder_->value("tooltip_zone_dimensions", orvel::math::Dimensions2<int>(0, 0),
                                              make_value_updater(&tooltip_zone_dimensions_));
    draw_tooltip_zone_ =
        holder_->bool_value("draw_tooltip_zone", false, make_value_updater(&draw_tooltip_zone_));

    back_ = boost::make_shared<ScrollBackControl>(this, path + "/back", name);
    content_ = boost::make_shared<ContentPanelControl>(path + "/content_panel", name);
    front_ = boost::make_shared<ScrollFrontControl>(this, path + "/front", name);
    // Attached from the paper through the page to the rolls, with the scroll bar last.
    attach(back_.get());
    attach(content_.get());
    attach(front_.get());
    create_scroll_bar_();
}

void ScrollControl::create_scroll_bar_()
{
    scroll_bar_ = std::make_unique<orvel::kiln::ScrollBarControl>(orvel::kiln::ScrollBarControl::vertical);
    scroll_bar_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(scroll_bar_.get(),
                                                                              path_ + "/scrollbar", manager_);
    scroll_bar_->set_scrollable(this);
    const std::string arrows = scroll_pictures + "scrollbar/scroll_arrow_";
    const char* states[] = {"normal", "active", "selected"};
    for (int state = 0; state < 3; ++state) {
        // The second argument is 1 for the down arrow and 0 for the up arrow. State 2 with 1 loads
        // the picture ending in "scroll_arrow_down_selected".
        scroll_bar_->set_arrow_image(image_(arrows + "down_" + states[state]), 1, state);
        scroll_bar_->set_arrow_image(image_(arrows + "up_" + states[state]), 0, state);
    }
    attach(scroll_bar_.get());
}

// Repeats the placement of on_dimensions_changed, because either the offset or the height may
// change alone.
void ScrollControl::set_scroll_down_bottom_offset(int offset)
{
    scroll_down_bottom_offset_ = offset;
    if (lower_roll_)
        lower_roll_->set_position(0.0f, float(dimensions().height - offset));
}

boost::shared_ptr<Kiln::Image> ScrollControl::image_(const std::string& name) const
{
    return resources_ ? resources_->image(name) : nullptr;
}

// The window shares ownership of the page through the record and gives the page a plain pointer
// back to itself.
void ScrollControl::add_tab(const std::string& name, const boost::shared_ptr<ScrollTabControl>& tab)
{
    tab->scroll_control = this;
    auto data = boost::make_shared<TabData>();
    data->tab = tab;
    data->button = make_tab_button_(name);
    data->button->set_callback([this, name] { select_tab(name); });
    // The number is taken before the record is stored, so the first tab reads "tabs/tab_1" and the
    // second "tabs/tab_2".
    data->holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        data->button.get(), path_ + "/tabs/tab_" + std::to_string(tabs_.size() + 1), manager_);
    attach(data->button.get());
    // The new record is not stored yet, so a size of one means a second tab is being added; from
    // then on the first tab's button is shown.
    if (tabs_.size() == 1)
        tabs_.begin()->second->button->set_visible(true);
    tabs_[name] = data;
    tab_order_.push_back(name);
}

// Missing state pictures are replaced by others. The order counts: active is filled from normal
// before selected is filled from active, so with only a normal picture all four states show it.
boost::shared_ptr<orvel::kiln::BasicButton> ScrollControl::make_tab_button_(const std::string& name)
{
    const std::string pictures = scroll_pictures + "buttons/" + name;
    auto normal = image_(pictures + "_normal");
    auto active = image_(pictures + "_active");
    auto selected = image_(pictures + "_selected");
    auto disabled = image_(pictures + "_disabled");
    if (!active)
        active = normal;
    if (!selected)
        selected = active;
    if (!disabled)
        disabled = normal;
    // Without a normal picture the tab gets a plain button with its name as caption, even if other
    // states were found.
    if (!normal) {
        auto plain = boost::make_shared<orvel::kiln::WinPushButton>();
        plain->set_caption(name);
        return plain;
    }
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    if (const auto* scene = resources_ ? resources_->scene() : nullptr)
        button->set_tooltip(sun_vale::create_tooltip(
            sun_vale::screen_text("root/scroll_control_tabs/tooltips/@" + name), 1024, *scene));
    const std::string spots = path_ + "/tab_button";
    const auto loader = scene_images(resources_ ? resources_->scene() : nullptr);
    button->add_spot(
        gui::make_image_button_spot(normal, active, selected, disabled, spots + "/icon", manager_, loader),
        0);
    // The second spot differs from the first in its resting state, where it uses the selected
    // picture, and in having its own design entry.
    button->add_spot(gui::make_image_button_spot(selected, active, selected, disabled,
                                                 spots + "/icon-checked", manager_, loader),
                     1);
    return button;
}

// An unknown or empty name is ignored, which lets select_tab call this while no tab is current.
// Plain caption buttons fail the cast and keep their look.
void ScrollControl::set_tab_button_selected_(const std::string& name, bool selected)
{
    const auto found = tabs_.find(name);
    if (found == tabs_.end())
        return;
    if (auto* button = dynamic_cast<gui::ButtonWithSpots*>(found->second->button.get()))
        button->set_selected(selected);
}

// Choosing the current tab again does nothing, so on_opened and the owner's notice are not
// repeated. An unknown name deselects the current tab and stops there.
void ScrollControl::select_tab(const std::string& name)
{
    if (name == current_tab_)
        return;
    set_tab_button_selected_(current_tab_, false);
    current_tab_.clear();
    const auto found = tabs_.find(name);
    if (found == tabs_.end())
        return;
    current_tab_ = name;
    set_tab_button_selected_(name, true);
    // Held by the record: the page outlives its stay in the panel.
    const boost::shared_ptr<ScrollTabControl> page = found->second->tab;
    if (content_)
        content_->set_content(boost::weak_ptr<orvel::kiln::Control>(page));
    // The reset comes before on_opened, so a page that scrolls itself while opening is not sent
    // back to the top.
    scroll_to(0);
    page->on_opened();
    if (scroll_bar_)
        scroll_bar_->set_visible(page->uses_scroll_bar());
    // The owner is told last, when the page is in place and the bar's visibility is settled.
    if (owner_)
        owner_->on_tab_selected(name);
}

boost::shared_ptr<ScrollTabControl> ScrollControl::find_tab(const std::string& name) const
{
    const auto found = tabs_.find(name);
    return found == tabs_.end() ? nullptr : found->second->tab;
}

// tabs_ is sorted by name and tab_order_ keeps the order of adding, so both must drop the name.
// Erasing the record also releases the button and the window's hold on the page.
void ScrollControl::remove_tab(const std::string& name)
{
    tabs_.erase(name);
    tab_order_.erase(std::remove(tab_order_.begin(), tab_order_.end(), name), tab_order_.end());
}

// Copies names in the order of adding. With five tabs and a max of 3 it writes the first three and
// returns 3; destination needs room for that many.
unsigned ScrollControl::tab_names(std::string* destination, unsigned max) const
{
    const unsigned count = std::min<unsigned>(max, unsigned(tab_order_.size()));
    std::copy_n(tab_order_.begin(), count, destination);
    return count;
}

// Reaches only the tabs present now; one added later keeps its own flag.
void ScrollControl::set_tabs_read_only(bool read_only)
{
    for (const auto& [name, data] : tabs_)
        data->tab->read_only = read_only;
}

// Gives left, top, right and bottom. A window at (100, 50) with a zone at (10, 20) sized 200 by 80
// gives 110, 70, 310, 150.
orvel::math::Box2<int> ScrollControl::tooltip_zone() const
{
    const orvel::math::Point2<int> at = absolute_position();
    const int left = at.x + tooltip_zone_position_.x;
    const int top = at.y + tooltip_zone_position_.y;
    return {left, top, left + tooltip_zone_dimensions_.width, top + tooltip_zone_dimensions_.height};
}

// The stored offset drives the paper and the rolls, and the bar is then brought to the same place.
// It works without a bar too.
void ScrollControl::scroll_to(int offset)
{
    scroll_position_ = offset;
    if (scroll_bar_)
        scroll_bar_->scroll_to(offset);
}

void ScrollControl::set_roll_times()
{
    const float per_pixel = front_ ? front_->anim_time_per_scroll() : 0.1f;
    // At 0.1 per pixel, a scroll position of 120 sets both rolls to time 12.
    for (const auto& roll : {upper_roll_, lower_roll_})
        if (roll)
            roll->set_time(float(scroll_position_) * per_pixel);
}

std::vector<int> ScrollControl::paper_rows() const
{
    // A height of zero would make the remainder below divide by zero.
    if (!paper_ || paper_->GetCelHeight() <= 0)
        return {};
    const int height = paper_->GetCelHeight();
    // With a picture 400 high and a position of 950 the remainder is 150, so the first row starts
    // at -150 and the next at 250. The second is added only if the back reaches below 250. Two
    // rows are enough for a back no taller than the picture.
    const int first = -(scroll_position_ % height);
    std::vector<int> rows{first};
    if (back_ && first + height < back_->dimensions().height)
        rows.push_back(first + height);
    return rows;
}

orvel::kiln::Control* ScrollControl::back() const
{
    return back_.get();
}

orvel::kiln::Control* ScrollControl::content_panel() const
{
    return content_.get();
}

orvel::kiln::Control* ScrollControl::front() const
{
    return front_.get();
}

// Without a callback the press has no effect.
void ScrollControl::on_exit_pressed_()
{
    if (exit_callback)
        exit_callback();
}

} // namespace orvel::kiln_game::ash_hollow
