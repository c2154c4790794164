#pragma once
// What the shop panels share beyond the panel kit: unsigned settings read
// from a design node, the scroll bar's view of a button grid, the placing of
// a centred dialog, the requirement rows of a tooltip and the gain of a
// school lesson, the records that walk the hero to another building, the
// names of a skill-course requirement, the spots of a priced item button and
// the text buttons of the shop screens, the placing of an item tooltip and
// the hit tests of a button grid. Main thread only.
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/tasks/RequirementData.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game {
struct NamedProperties;
}
namespace orvel::kiln {
class FontLoader;
class ImageLoader;
class KilnPropertyHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class Scene;

// The key's value as an unsigned number; the default when the text holds
// none (a negative or garbled value included).
unsigned read_unsigned(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, unsigned fallback);
// The key's value as a signed number; the default when the text holds none.
int read_int(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, int fallback);

// The scroll bar's view of a grid: `content` moves inside `view`. Kept apart
// from the panel so the scroll bar's `inside` and the panel's do not meet.
class GridScrolling : public orvel::kiln::ScrollBarControl::ScrollCallback
{
public:
    GridScrolling(orvel::kiln::Control& content, orvel::kiln::Control& view) : content_(content), view_(view) {}
    orvel::math::Point2<int> content_position() override;
    orvel::math::Dimensions2<int> content_dimensions() override;
    orvel::math::Dimensions2<int> view_dimensions() override;
    void set_content_position(const orvel::math::Point2<int>& position) override;
    bool inside(const orvel::math::Point2<int>& point) override;

private:
    orvel::kiln::Control& content_;
    orvel::kiln::Control& view_;
};

// Sized to its content, centred in the window (integer halves) and shown on
// layer 2 of the game screen.
void place_dialog(gui::MessageBoxControl& box, const Scene& scene);
// The tooltip's bottom-left corner at the design's "left_bottom_pos" of
// `node` (default 100, 500), shown on layer 2 of the game screen.
void place_item_tooltip(orvel::kiln::Tooltip& tooltip, orvel::kiln::KilnPropertyHolder& node, const Scene& scene);

// The entry of a button grid whose button holds `point`, the last added
// (drawn on top) first; null when none does.
template <class Data>
Data* grid_button_at(const std::vector<boost::shared_ptr<Data>>& buttons, const orvel::math::Point2<int>& point)
{
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if ((*it)->button->inside(point))
            return it->get();
    return nullptr;
}

// Whether the control that handled `event` is the grid's scroll bar or one
// of its buttons.
template <class Data>
bool handled_by_grid(const orvel::kiln::events::Event& event, const orvel::kiln::Control& scroll_bar,
                     const std::vector<boost::shared_ptr<Data>>& buttons)
{
    bool own = event.handled() == orvel::kiln::control_id(&scroll_bar);
    for (const auto& data : buttons)
        own = own || event.handled() == orvel::kiln::control_id(data->button.get());
    return own;
}

// The cursor routine of a button grid with a hover tooltip. An event another
// control took drops the hover (`drop_hover()`) unless the grid's scroll bar
// or one of its buttons took it. A press arms the button under the cursor
// (`on_press()` when there is one) until the cursor leaves that button; moves
// while nothing is armed and wheel turns renew the hover through
// `update_hover(point)`, whose answer is returned. Other events: false.
template <class Data, class UpdateHover, class OnPress, class DropHover>
bool handle_grid_cursor(const orvel::kiln::events::Event& event, const orvel::kiln::Control& scroll_bar,
                        const std::vector<boost::shared_ptr<Data>>& buttons, Data*& pressed,
                        UpdateHover&& update_hover, OnPress&& on_press, DropHover&& drop_hover)
{
    if (event.handled() != 0 && !handled_by_grid(event, scroll_bar, buttons)) {
        drop_hover();
        return false;
    }
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        if (pressed) {
            if (!pressed->button->inside(at))
                pressed = nullptr;
            return false;
        }
        return update_hover(at);
    }
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        pressed = grid_button_at(buttons, at);
        if (pressed)
            on_press();
        return false;
    }
    if (dynamic_cast<const orvel::kiln::WheelEvent*>(&event)) {
        pressed = nullptr;
        return update_hover(at);
    }
    return false;
}

// Settles the "not enough" box of a school or job panel once it is closed:
// its "yes" closes the screen and walks the hero to `target` (the building
// that offers what is missing); then box and target are cleared. Nothing
// while the box is open or there is none.
void settle_not_enough_box(boost::shared_ptr<gui::MessageBoxControl>& box, std::string& target, Scene* scene);

// Under `tooltip_path`: the heading "/requirements_text" at (0, y), then per
// requirement a check box "/requirements_check_box" (the scene image
// "gui/tooltips/positive" or "negative") and its text
// "/requirements_param", the first at (0, y), each further one
// "requirements_y_offset" (default 20) lower. Nothing for an empty list; `y`
// ends at the last row.
void add_requirement_rows(gui::SpotsPanel& spots, const Scene& scene, const std::string& tooltip_path,
                          const std::wstring& heading, const std::vector<RequirementData>& requirements, int& y);

// The learning units one lesson of `time` units gains: faster with the
// used skill and with morale, (1 + skill / top) x time x (0.5 + 0.5 x morale
// / top); a maximum of 0 counts as no help.
float lesson_gain(float time, float skill, float skill_top, float morale, float morale_top);

// A custom action record carried out at once ("action_delay" -1).
boost::shared_ptr<NamedProperties> immediate_custom_record(const std::string& name);
// The immediate "move_hero_to_building" record: the hero walks (not
// instantly) to `building` and calls on arrival.
boost::shared_ptr<NamedProperties> walk_to_building_record(const std::string& building);

// The localised names of the skill courses in `list`: one name, or (when
// `any`) the ';'-separated names, each trimmed, joined by ", ".
std::wstring skill_course_names_text(const std::string& list, bool any);

// The spots of a priced shop item button under `design`: the back image
// "/back", the label at `label_spot`, the price text "/price" and the icon
// states `icon` + "_normal", "_active", "_selected" and "_disabled" at
// "/icon"; the button then takes the spots' bottom-right corner as its size.
// Returns the grid cell: the back image's extent.
orvel::math::Dimensions2<int> add_priced_item_spots(gui::ButtonWithSpots& button, const std::string& design,
                                                    const std::wstring& label, const std::string& label_spot,
                                                    float price, const std::string& icon, const Scene& scene);

// A shop screen's fixed-size text button at `path`: the image spot "/back",
// the button sized to it (never negative), a holder of that place and size
// the button keeps alive (in design mode sized again, so the property window
// shows it), then the text spot "/text".
void add_sized_text_button_spots(gui::ButtonWithSpots& button, const std::string& path, const std::wstring& text,
                                 const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                 const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);
// A shop screen's text button placed by the design: a holder at `path` the
// button keeps alive, the image spot "/back" (in design mode the holder takes
// its bottom-right corner as its size), then the text spot "/text".
void add_design_text_button_spots(gui::ButtonWithSpots& button, const std::string& path, const std::wstring& text,
                                  const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                  const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

} // namespace orvel::kiln_game::sun_vale
