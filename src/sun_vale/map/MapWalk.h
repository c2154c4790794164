#pragma once
// What the map's people and items share about sending the hero to them: the
// "move_hero_to_building" request a click makes, reading that request back,
// the walk itself with the HUD's forecast of its cost. Main
// thread only.

#include <string>

namespace orvel::kiln_game::gui {
class SubjectPointsHolder;
class WayWalkController;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
struct BaseAction;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

// A "move_hero_to_building" custom action as the map objects read it.
struct MapMoveRequest
{
    std::string building;
    bool instantly = false;
};

// The request carried by a "custom_action", when it is a
// "move_hero_to_building" with "building_name", "instantly" and
// "call_on_arrive" all present and both flags "true" or "false"; false for
// anything else, so a partial request changes nothing.
bool read_map_move_request(const logic::BaseAction& action, MapMoveRequest& out);

// Runs a one-block "move_hero_to_building" list naming the object (not
// instantly, calling on arrival, no delay) through the scene's action
// language; its "custom_action" reaches every listener, the object included.
void request_hero_walk(const std::string& object_name, Scene* scene);

// The point linked to `point` where the walker meets it: the linked point it
// stands on, else the one it reaches by the shortest route (the first of
// equals); empty when none is reachable. A hero already standing beside the
// point has no route to where he stands, so without the first rule he could
// never meet it again from there.
std::string meeting_point(const std::string& point, const gui::SubjectPointsHolder& ways,
                          gui::WayWalkController& walker);

// Sends the hero's walker to `target` and shows on the HUD what the walk to
// `measured` costs (walk_forecast): time units left and morale afterwards.
// Nothing without a hero; no forecast without an interface object.
void walk_hero_to(Scene& scene, const std::string& target, const std::string& measured, bool instantly);

} // namespace orvel::kiln_game::sun_vale
