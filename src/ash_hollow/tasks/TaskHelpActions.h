#pragma once
// The custom actions the task helper runs through the scene's action
// language, each at once: opening and closing screens and sending the hero
// to a building.
#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

void dispatch_open_screen(sun_vale::Scene& scene, const std::string& screen);
void dispatch_close_screen(sun_vale::Scene& scene);
void dispatch_close_building_screen(sun_vale::Scene& scene);
// Nothing when the building's screen is the open one; another building's
// open screen is closed first.
void dispatch_move_hero_to_building(sun_vale::Scene& scene, const std::string& building);

} // namespace orvel::kiln_game::ash_hollow
