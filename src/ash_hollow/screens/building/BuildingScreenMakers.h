#pragma once
// What the building screen opens but does not build itself: the home
// screen of the "home" tab comes with the home concern, which installs its
// maker here. Without a maker the home tab opens nothing. Tests install
// fakes and put the previous maker back. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

// The home screen for the scene; `finished` is called when the player
// leaves it.
using BuildingHomeScreenMaker = boost::function<boost::shared_ptr<orvel::kiln::Control>(
    sun_vale::Scene* scene, const boost::function<void()>& finished)>;
BuildingHomeScreenMaker& building_home_screen_maker();

} // namespace orvel::kiln_game::ash_hollow
