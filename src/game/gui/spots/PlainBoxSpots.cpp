/*
 * Paints a plain framed panel and a plain framed button, and looks up whether a design exists in
 * the property managers. Both spots share one rectangle painter, one text colour and one font, and
 * take their geometry and text from their constructors instead of from properties. A panel starts
 * with its width alone, so its maker can read text_size for the wrapped text and then call
 * set_height before drawing.
 */
#include "game/gui/spots/PlainBoxSpots.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/fonts/SysFont.h"
#include "orvel_kiln/SystemFont.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"

#include <vector>

namespace orvel::kiln_game::gui {

namespace {

const Kiln::Color panel_color(38, 40, 52, 240);
const Kiln::Color frame_color(214, 200, 160, 255);
const Kiln::Color text_color(255, 255, 255, 255);

Kiln::Color face_color(ButtonWithSpots::State state)
{
    switch (state) {
    case ButtonWithSpots::State::active:
        return Kiln::Color(104, 110, 150, 255);
    case ButtonWithSpots::State::selected:
        return Kiln::Color(50, 54, 76, 255);
    case ButtonWithSpots::State::disabled:
        return Kiln::Color(60, 60, 60, 255);
    default:
        return Kiln::Color(76, 82, 114, 255);
    }
}

// Fills first and outlines second, so the frame stays on top of the fill. The outline takes one
// less than the size: at x 10 with width 100 the fill covers columns 10 to 109, and 10 + 99 puts
// the right edge on 109. The caller's colour is put back at the end, so later drawing is not
// tinted.
void framed_rectangle(Kiln::Graphics& graphics, int x, int y, int width, int height, const Kiln::Color& fill)
{
    const Kiln::Color previous = graphics.GetColor();
    graphics.SetColor(fill);
    graphics.FillRect(x, y, width, height);
    graphics.SetColor(frame_color);
    graphics.DrawRect(x, y, width - 1, height - 1);
    graphics.SetColor(previous);
}

} // namespace

boost::shared_ptr<Kiln::Font> plain_box_font()
{
    // fontconfig stands in the nearest installed face for this one.
    return orvel::kiln::system_font("Arial", 16);
}

namespace {

// The design node in the manager, or in the other standing one (whose
// properties the holders move over when they read them) that answers `wanted`.
template <class Wanted> bool find_design_node(const std::string& path, const std::string& manager_id, Wanted wanted)
{
    std::vector<std::string> ids{manager_id};
    if (manager_id == orvel::kiln::kCommonPropertyManagerId)
        ids.emplace_back(orvel::kiln::kLangPropertyManagerId);
    else if (manager_id == orvel::kiln::kLangPropertyManagerId)
        ids.emplace_back(orvel::kiln::kCommonPropertyManagerId);
    // The given manager is asked first. A manager that is not there, a node it does not have, or a
    // node that `wanted` turns down moves the search on instead of ending it.
    for (const std::string& id : ids)
        if (orvel::properties::PropertyManager* manager = orvel::kiln::find_property_manager(id))
            if (const boost::shared_ptr<orvel::properties::Properties> node = manager->find_properties(path))
                if (wanted(*node))
                    return true;
    return false;
}

} // namespace

bool design_node_exists(const std::string& path, const std::string& manager_id)
{
    return find_design_node(path, manager_id, [](const orvel::properties::Properties&) { return true; });
}

// A node holding nothing but defaults in the given manager does not settle the answer, since the
// other manager's node may still hold a value.
bool design_node_has_values(const std::string& path, const std::string& manager_id)
{
    return find_design_node(path, manager_id, [](const orvel::properties::Properties& node) {
        for (const orvel::properties::Property* property : node.properties_in_order())
            if (!property->is_default())
                return true;
        return false;
    });
}

// The height starts at the two margins, 48, and does not grow with the text. A width of 400 leaves
// 400 - 48 = 352 for the lines.
PlainPanelSpot::PlainPanelSpot(int width, const std::wstring& text) : size_(width, 2 * margin)
{
    text_.set_font(plain_box_font());
    text_.set_color(text_color);
    text_.set_max_width(width - 2 * margin);
    text_.set_text(text);
}

void PlainPanelSpot::update(float) {}

orvel::math::Dimensions2<int> PlainPanelSpot::text_size()
{
    return text_.text().empty() ? orvel::math::Dimensions2<int>(0, 0) : text_.dimensions();
}

void PlainPanelSpot::draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel)
{
    if (!graphics)
        return;
    framed_rectangle(*graphics, panel.x, panel.y, size_.width, size_.height, panel_color);
    if (text_.text().empty())
        return;
    // The text is placed again on each draw because the panel position comes in as an argument and
    // may have changed.
    text_.set_position({panel.x + margin, panel.y + margin});
    text_.draw(graphics);
}

void PlainPanelSpot::position(orvel::math::Point2<int>& out)
{
    out = {0, 0};
}

void PlainPanelSpot::dimensions(orvel::math::Dimensions2<int>& out)
{
    out = size_;
}

PlainButtonSpot::PlainButtonSpot(const orvel::math::Box2<int>& rect, const std::wstring& label) : rect_(rect)
{
    label_.set_font(plain_box_font());
    label_.set_color(text_color);
    label_.set_max_width(-1);
    label_.set_text(label);
}

void PlainButtonSpot::update(float, State) {}

void PlainButtonSpot::draw(Kiln::Graphics* graphics, State state)
{
    if (!graphics)
        return;
    framed_rectangle(*graphics, rect_.x1, rect_.y1, rect_.width(), rect_.height(), face_color(state));
    if (label_.text().empty())
        return;
    const orvel::math::Dimensions2<int> size = label_.dimensions();
    // Held down, the label sinks a pixel as the designed buttons' do.
    const int sink = state == State::selected ? 1 : 0;
    // Half of the spare room goes on either side: a label 60 wide in a face 100 wide starts 20 in.
    // A label 120 wide gives -10 and sticks out equally at both ends, as it is not cut to the
    // face.
    label_.set_position({rect_.x1 + (rect_.width() - size.width) / 2,
                         rect_.y1 + (rect_.height() - size.height) / 2 + sink});
    label_.draw(graphics);
}

orvel::math::Point2<int> PlainButtonSpot::position(State)
{
    return {rect_.x1, rect_.y1};
}

orvel::math::Dimensions2<int> PlainButtonSpot::dimensions(State)
{
    return {rect_.width(), rect_.height()};
}

// The whole rectangle counts as the button in any state, so the label's one-pixel sink does not
// move the area that takes clicks.
bool PlainButtonSpot::inside(const orvel::math::Point2<int>& point, State)
{
    return rect_.contains(point.x, point.y);
}

void PlainButtonSpot::set_rect(const orvel::math::Box2<int>&)
{
    // The face keeps the rectangle it was given: the other spots' box may
    // be smaller than the button it has to show.
}

} // namespace orvel::kiln_game::gui
