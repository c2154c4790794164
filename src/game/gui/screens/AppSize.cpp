/*
 * Asks the application anew on each call, so callers that keep the result must compare it again
 * later.
 */
#include "game/gui/screens/AppSize.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln_game::gui {

orvel::math::Dimensions2<int> app_effective_size()
{
    if (Kiln::KilnAppBase* app = kiln::gui_app())
        return {app->EffectiveWidth(), app->EffectiveHeight()};
    return {800, 600};
}

} // namespace orvel::kiln_game::gui
