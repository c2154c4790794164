/*
 * Moves a window that the design centres in the wide area to the middle of the actual one.
 */
#include "ash_hollow/screens/AreaCentre.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <cstdlib>

namespace orvel::kiln_game::ash_hollow {

int area_centring_shift(int x, int width)
{
    const Kiln::KilnAppBase* app = kiln::gui_app();
    // A pixel either way: an odd width's middle.
    if (!app || std::abs(x - (wide_area_width - width) / 2) > 1)
        return 0;
    // A window 400 wide designed at x 440 has its middle place at 312 in a 1024 area, so the shift
    // is -128.
    return (app->EffectiveWidth() - width) / 2 - x;
}

void centre_in_area(orvel::kiln::Control& window)
{
    const orvel::math::Point2<int> at = window.position();
    window.set_position({at.x + area_centring_shift(at.x, window.dimensions().width), at.y});
}

} // namespace orvel::kiln_game::ash_hollow
