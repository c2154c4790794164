/*
 * Tells intros whether to load synchronously, by asking the running application for a demo named
 * on the command line; with no application the answer is no.
 */
#include "game/gui/screens/BaseIntro.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln_game::gui {

bool intro_loads_at_once()
{
    const Kiln::KilnAppBase* app = orvel::kiln::gui_app();
    return app && app->DemoNamed();
}

} // namespace orvel::kiln_game::gui
