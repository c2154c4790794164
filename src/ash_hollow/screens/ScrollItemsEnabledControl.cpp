/*
 * Keeps a column of buttons, one per building name, with a fixed close button and a fixed activate
 * button beside it. The owner creates the control, calls init_buttons with the scene, and then
 * adds and removes names. Changes to the lines go through layout, which stacks them, places the
 * close button and ends in fit_size to set the control's dimensions. Collapsing goes to fit_size
 * alone, as it changes the reported height and moves nothing. Presses reach the owner through
 * three callbacks that Impl stores.
 */
#include "ash_hollow/screens/ScrollItemsEnabledControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <list>
#include <utility>

namespace orvel::kiln_game::ash_hollow {

struct ScrollItemsEnabledControl::Impl
{
    using Line = std::pair<const std::string, boost::shared_ptr<gui::ButtonWithSpots>>;

    // max_rows is read once, while the other three values pass through updaters that store the
    // value and lay everything out again.
    Impl(const std::string& path, ScrollItemsEnabledControl* control)
        : design_path(path), owner(control), holder(control, path, texts::common_property_manager_id)
    {
        max_rows = holder.int_value("max_rows", 5);
        // The updaters call layout, which reads the items and both fixed buttons; these are
        // declared before holder, so they already exist here. The owner's impl_ isn't set until
        // this constructor returns, so layout must work through Impl's own members.
        holder.value<orvel::math::Point2<int>>(
            "button_start_position", {0, 0},
            orvel::properties::make_value_updater(&button_start_position, [this] { layout(); }));
        holder.int_value("button_dy", 5,
                         orvel::properties::make_value_updater(&button_dy, [this] { layout(); }));
        holder.value<orvel::math::Vector2<int>>(
            "close_button_offset", {0, 0},
            orvel::properties::make_value_updater(&close_button_offset, [this] { layout(); }));
    }

    ~Impl()
    {
        on_item_pressed.clear();
        on_activate_pressed.clear();
        on_close_pressed.clear();
    }

    void layout()
    {
        int y = button_start_position.y;
        int right = 0;
        for (const auto& [name, button] : items) {
            button->set_position({button_start_position.x, y});
            y += button->dimensions().height + button_dy;
            right = std::max(right, button->position().x + button->dimensions().width);
        }
        close_button.set_position({right + close_button_offset.x, close_button_offset.y});
        fit_size();
    }

    // Measures from the control's origin to the furthest right and bottom edges, so a start
    // position away from zero counts towards the size.
    void fit_size()
    {
        int width = 0;
        int height = 0;
        auto take = [&width, &height](const gui::ButtonWithSpots& button) {
            width = std::max(width, button.position().x + button.dimensions().width);
            height = std::max(height, button.position().y + button.dimensions().height);
        };
        for (const auto& line : items)
            take(*line.second);
        take(close_button);
        take(activate_button);
        // Collapsing cuts only the height, down to the activate button's bottom edge: with that
        // button at y 0 and 24 high, lines reaching 200 still give 24. The width keeps counting
        // the lines.
        if (collapsed)
            height = activate_button.position().y + activate_button.dimensions().height;
        owner->set_dimensions({width, height});
    }

    boost::shared_ptr<gui::ButtonWithSpots> make_line(const std::string& name)
    {
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        button->add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/building_desc/@" + name),
                                                    design_path + "/button/text",
                                                    texts::common_property_manager_id, scene_fonts(scene)),
                         0);
        button->set_inside_by_rectangle(true);
        fit_button_to_spots(*button);
        // The name is captured by value, so the callback doesn't depend on the caller's string.
        button->set_callback([this, name] {
            if (on_item_pressed)
                on_item_pressed(name);
        });
        // attach gets a plain pointer; the shared pointer returned here must go into items, which
        // holds the line.
        owner->attach(button.get());
        return button;
    }

    // Used for the two buttons that are members of Impl. The property holder is handed to the
    // button itself to keep, so its design stays bound to the button after this function ends.
    // scene must be set before, as the image loader comes from it.
    void build_fixed(gui::ButtonWithSpots& button, const std::string& path)
    {
        button.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            &button, path, texts::common_property_manager_id));
        button.add_spot(gui::make_image_button_spot(path + "/back", texts::common_property_manager_id,
                                                    scene_images(scene)),
                        0);
        button.set_inside_by_rectangle(true);
        fit_button_to_spots(button);
        owner->attach(&button);
    }

    std::string design_path;
    ScrollItemsEnabledControl* owner;
    const logic::BaseScene* scene = nullptr;
    // A value below 1 means no limit on the lines.
    int max_rows = 5;
    std::list<Line> items;
    gui::ButtonWithSpots close_button;
    gui::ButtonWithSpots activate_button;
    orvel::math::Point2<int> button_start_position{0, 0};
    int button_dy = 5;
    boost::function<void()> on_close_pressed;
    boost::function<void()> on_activate_pressed;
    boost::function<void(std::string)> on_item_pressed;
    bool collapsed = false;
    orvel::math::Vector2<int> close_button_offset{0, 0};
    // Last, so that its updaters (which lay the lines out) go first.
    orvel::kiln::PropertyControlHolder holder;
};

ScrollItemsEnabledControl::ScrollItemsEnabledControl(const std::string& design_path)
    : impl_(new Impl(design_path, this))
{
}

ScrollItemsEnabledControl::~ScrollItemsEnabledControl()
{
    delete impl_;
}

void ScrollItemsEnabledControl::on_update(float) {}

void ScrollItemsEnabledControl::on_draw(Kiln::Graphics*) {}

// Call this once, before adding items: it stores the scene that the lines take their fonts from,
// and a second call would add another "back" spot to both fixed buttons.
void ScrollItemsEnabledControl::init_buttons(const logic::BaseScene* scene)
{
    impl_->scene = scene;
    impl_->build_fixed(impl_->close_button, impl_->design_path + "/close");
    Impl* impl = impl_;
    // Closing only reports the press; collapsing is left to the owner through set_collapsed.
    impl_->close_button.set_callback([impl] {
        if (impl->on_close_pressed)
            impl->on_close_pressed();
    });
    impl_->build_fixed(impl_->activate_button, impl_->design_path + "/activate");
    // Expands before calling the owner, so the callback already sees the full dimensions.
    impl_->activate_button.set_callback([impl] {
        impl->collapsed = false;
        impl->fit_size();
        if (impl->on_activate_pressed)
            impl->on_activate_pressed();
    });
    impl_->fit_size();
}

// A name already listed is ignored and keeps its place.
void ScrollItemsEnabledControl::add_item(const std::string& building)
{
    auto& items = impl_->items;
    if (std::any_of(items.begin(), items.end(),
                    [&building](const Impl::Line& line) { return line.first == building; }))
        return;
    // The oldest line makes room: with a limit of 5 and A to E listed, adding F drops A. One
    // removal is enough, since the limit is fixed and each call adds at most one line.
    if (impl_->max_rows >= 1 && static_cast<int>(items.size()) >= impl_->max_rows && !items.empty())
        items.pop_front();
    items.emplace_back(building, impl_->make_line(building));
    impl_->layout();
}

void ScrollItemsEnabledControl::remove_item(const std::string& building)
{
    const std::size_t before = impl_->items.size();
    impl_->items.remove_if([&building](const Impl::Line& line) { return line.first == building; });
    // An unknown name changes nothing, so the layout is skipped.
    if (impl_->items.size() != before)
        impl_->layout();
}

void ScrollItemsEnabledControl::clear_items()
{
    impl_->items.clear();
}

// Resizes the control without calling on_activate_pressed, unlike a press on the activate button.
void ScrollItemsEnabledControl::set_collapsed(bool collapsed)
{
    impl_->collapsed = collapsed;
    impl_->fit_size();
}

void ScrollItemsEnabledControl::set_activate_enabled(bool enabled)
{
    impl_->activate_button.set_enabled(enabled);
}

void ScrollItemsEnabledControl::set_on_close_pressed(const boost::function<void()>& callback)
{
    impl_->on_close_pressed = callback;
}

void ScrollItemsEnabledControl::set_on_activate_pressed(const boost::function<void()>& callback)
{
    impl_->on_activate_pressed = callback;
}

void ScrollItemsEnabledControl::set_on_item_pressed(const boost::function<void(std::string)>& callback)
{
    impl_->on_item_pressed = callback;
}

// Copies of the names, oldest first, which is also their order from top to bottom.
std::vector<std::string> ScrollItemsEnabledControl::items() const
{
    std::vector<std::string> names;
    for (const auto& line : impl_->items)
        names.push_back(line.first);
    return names;
}

// The pointer is valid only while the line stays listed: removing the name, or adding others past
// the limit, can destroy the button. Null for a name not listed.
gui::ButtonWithSpots* ScrollItemsEnabledControl::item_button(const std::string& building) const
{
    for (const auto& line : impl_->items)
        if (line.first == building)
            return line.second.get();
    return nullptr;
}

gui::ButtonWithSpots& ScrollItemsEnabledControl::close_button() const
{
    return impl_->close_button;
}

gui::ButtonWithSpots& ScrollItemsEnabledControl::activate_button() const
{
    return impl_->activate_button;
}

} // namespace orvel::kiln_game::ash_hollow
