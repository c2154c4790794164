/*
 * Turns a running button index into a cell position through grid_position and keeps the furthest
 * right and bottom edges placed so far, from which the content area's size follows.
 */
#include "sun_vale/screens/panels/ButtonGrid.h"

#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

// The floor of 1 keeps a design that gives 0 columns from reaching grid_position.
ButtonGrid::ButtonGrid(orvel::kiln::KilnPropertyHolder& panel_design, orvel::kiln::KilnPropertyHolder& area_design)
    : offset_(panel_design.value("button_offset", orvel::math::Vector2<int>(0, 0))),
      cols_(std::max(read_unsigned(panel_design, "cols", 3u), 1u)),
      first_(area_design.value("first_position", orvel::math::Point2<int>(0, 0)))
{
}

void ButtonGrid::place(orvel::kiln::Control& button, std::size_t index, const orvel::math::Dimensions2<int>& cell)
{
    button.set_position(grid_position(index, cols_, first_, offset_, cell));
    // The reach only grows: a button at x 110 that is 90 wide makes it 200, and first_.x of 10
    // then gives a content width of 210.
    extent_.x = std::max(extent_.x, button.position().x + button.dimensions().width);
    extent_.y = std::max(extent_.y, button.position().y + button.dimensions().height);
}

orvel::math::Dimensions2<int> ButtonGrid::content_dimensions() const
{
    return {extent_.x + first_.x, extent_.y + first_.y};
}

} // namespace orvel::kiln_game::sun_vale
