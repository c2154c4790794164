/*
 * Computes a control's top left corner from its size and a point, then moves it there.
 */
#include "sun_vale/hud/TooltipPlacement.h"

#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

void place_tooltip_above_point(orvel::kiln::Control& control, std::int32_t x, std::int32_t y)
{
    const orvel::math::Dimensions2<int> size = control.dimensions();
    int left = x - size.width / 2;
    if (left < 0)
        left = 0;
    const int screen_width = orvel::kiln::app_width();
    // This runs after the left edge check, so a control 900 wide on a screen of 800 ends at -100.
    if (left + size.width > screen_width)
        left = screen_width - size.width;
    int top = y - size.height + 2;
    if (top < 0)
        top = 0;
    control.set_position(orvel::math::Point2<int>(left, top));
}

} // namespace orvel::kiln_game::sun_vale
