/*
 * Gives the box its content size before centring it from that same size: a 300 by 200 box in an
 * 800 by 600 window lands at (250, 200).
 */
#include "sun_vale/hud/MessageBoxPlacement.h"

#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/app/KilnAppBase.h"

namespace orvel::kiln_game::sun_vale {

void centre_message_box(gui::MessageBoxControl& box)
{
    const orvel::math::Dimensions2<int> size = box.content_size();
    box.set_dimensions(size);
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app)
        return;
    box.set_position({(app->GetWindowWidth() - size.width) / 2, (app->GetWindowHeight() - size.height) / 2});
}

} // namespace orvel::kiln_game::sun_vale
