#include "ash_hollow/screens/jobs/DuelTabControl.h"

#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "orvel/NumberText.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

DuelTabControl::DuelTabControl(sun_vale::Scene* scene) : PushButtonTabControl(scene, "duel", "Begin Duel") {}

void DuelTabControl::begin_duel()
{
    sun_vale::Scene* town = scene();
    if (!town)
        return;
    if (town->duel_opponents)
        town->duel_opponents->open_duel_screen();
    auto close = boost::make_shared<NamedProperties>("close_screen");
    close->set_value("action_delay", orvel::format_float(-1.0f));
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{close}, town);
    // The layer's buildings leave "close_screen" to the other screens, so the
    // building screen under the duel is closed as Sleep closes it: the duel's
    // end then shows the town.
    if (BuildingScreenHost* screen = host())
        screen->close_building_screen();
}

} // namespace orvel::kiln_game::ash_hollow
