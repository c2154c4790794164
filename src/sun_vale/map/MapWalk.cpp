/*
 * Carries a wish to visit a map object through to the hero's walk. A custom action naming the
 * object is dispatched, a reader turns such an action back into a plain request, a linked point is
 * picked as the meeting place, and the walker is sent off while the HUD shows the cost. These
 * functions keep no changing state; the hero's walker and the interface object hold it.
 */
#include "sun_vale/map/MapWalk.h"

#include "game/core/BaseAction.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "orvel/NumberText.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/WalkForecast.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId map_walk_custom_action_id("custom_action");

// Accepts the exact texts "true" and "false"; a missing key or another text, such as "1", returns
// false and leaves out as it was.
bool map_walk_flag(const NamedProperties& action, const std::string& key, bool& out)
{
    std::string text;
    if (!action.get_value(key, text))
        return false;
    if (text == "true")
        out = true;
    else if (text == "false")
        out = false;
    else
        return false;
    return true;
}

} // namespace

bool read_map_move_request(const logic::BaseAction& action, MapMoveRequest& out)
{
    if (action.id != map_walk_custom_action_id)
        return false;
    // The cast is unchecked and rests on the id test above: an action with this id has to be a
    // CustomAction.
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    if (custom.name != "move_hero_to_building")
        return false;
    // Filled locally first, so a failure at a later key leaves the caller's request untouched.
    MapMoveRequest request;
    bool call_on_arrive = false;
    // call_on_arrive must be present and valid, but its value is not passed on.
    if (!custom.get_value("building_name", request.building) ||
        !map_walk_flag(custom, "instantly", request.instantly) ||
        !map_walk_flag(custom, "call_on_arrive", call_on_arrive))
        return false;
    out = request;
    return true;
}

void request_hero_walk(const std::string& object_name, Scene* scene)
{
    auto move = boost::make_shared<NamedProperties>("move_hero_to_building");
    move->set_value("building_name", object_name);
    move->set_value("instantly", "false");
    move->set_value("call_on_arrive", "true");
    move->set_value("action_delay", orvel::format_float(-1.0f));
    dispatch_custom_actions(ActionVector{move}, scene);
}

std::string meeting_point(const std::string& point, const gui::SubjectPointsHolder& ways,
                          gui::WayWalkController& walker)
{
    if (walker.is_stopped() && !walker.current_point().empty()) {
        std::vector<gui::SubjectPointsHolder::PointPtr> linked;
        ways.linked_points(point, linked);
        for (const gui::SubjectPointsHolder::PointPtr& candidate : linked)
            if (candidate && candidate->name() == walker.current_point())
                return candidate->name();
    }
    return nearest_point(point, ways, walker);
}

void walk_hero_to(Scene& scene, const std::string& target, const std::string& measured, bool instantly)
{
    HeroSceneObject* hero = scene.hero.get();
    if (!hero)
        return;
    gui::WayWalkController& walker = hero->subject_walker();
    walker.go_to_point(target, instantly);
    if (!scene.interface)
        return;
    // The old previews are hidden before the pending values of the new walk are shown.
    scene.interface->hide_stat_preview("time_units");
    scene.interface->hide_stat_preview("morale");
    // An unreachable point or a walker that cannot move costs the rest of
    // the day.
    const WalkForecast forecast = walk_forecast(*hero, walk_length(walker, measured));
    scene.interface->show_stat_pending("time_units", forecast.time_units);
    scene.interface->show_stat_pending("morale", forecast.morale);
}

} // namespace orvel::kiln_game::sun_vale
