#pragma once
// The plain look a message box (or a dialog) falls back on when its design
// or its pictures are missing, so that the box is still seen and answered:
// PlainPanelSpot, a framed dark panel with the box's text wrapped inside a
// margin, and PlainButtonSpot, a framed button face filling a rectangle with
// its label centred, lit while hovered and darker while held. Both draw with
// a system font (plain_box_font) and need nothing from the content. Main
// thread only.

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/fonts/TextMarkup.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
}

namespace orvel::kiln_game::gui {

// The font of the plain look; empty when the system has none.
boost::shared_ptr<Kiln::Font> plain_box_font();

// Whether a design node exists in the manager, or in the other standing one
// (whose properties the holders move over when they read them): without it
// a box or a dialog takes the plain look.
bool design_node_exists(const std::string& path, const std::string& manager_id);
// The same, for a node that holds a value of its own, not only the defaults
// that the holders of an earlier showing registered (which made the node).
bool design_node_has_values(const std::string& path, const std::string& manager_id);

class PlainPanelSpot : public SpotsPanel::BaseSpot
{
public:
    static constexpr int margin = 24;

    // The text wraps within the width less both margins.
    PlainPanelSpot(int width, const std::wstring& text);

    void update(float seconds) override;
    void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) override;
    void position(orvel::math::Point2<int>& out) override;
    void dimensions(orvel::math::Dimensions2<int>& out) override;

    // The laid-out text's size (0 x 0 without text or font).
    orvel::math::Dimensions2<int> text_size();
    void set_height(int height) { size_.height = height; }

private:
    orvel::kiln::TextMarkup text_;
    orvel::math::Dimensions2<int> size_;
};

class PlainButtonSpot : public ButtonWithSpots::BaseSpot
{
public:
    // The face fills the rectangle (the button's own coordinates); an empty
    // label draws the face alone.
    PlainButtonSpot(const orvel::math::Box2<int>& rect, const std::wstring& label);

    void update(float seconds, State state) override;
    void draw(Kiln::Graphics* graphics, State state) override;
    orvel::math::Point2<int> position(State state) override;
    orvel::math::Dimensions2<int> dimensions(State state) override;
    bool inside(const orvel::math::Point2<int>& point, State state) override;
    void set_rect(const orvel::math::Box2<int>& rect) override;

private:
    orvel::math::Box2<int> rect_;
    orvel::kiln::TextMarkup label_;
};

} // namespace orvel::kiln_game::gui
