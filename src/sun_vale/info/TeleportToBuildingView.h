#pragma once
// What the global spell window needs of the teleport effect, whose class
// comes with the teleport's own concern: a renderable that moves the hero
// to a building by magic and removes itself when done. The maker is
// process-wide and empty until that concern installs it; without it the
// spell "home" moves nothing. Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class BaseRenderable;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

using TeleportToBuildingMaker =
    boost::function<boost::shared_ptr<BaseRenderable>(Scene* scene, const std::string& building)>;
TeleportToBuildingMaker& teleport_to_building_maker();

} // namespace orvel::kiln_game::sun_vale
