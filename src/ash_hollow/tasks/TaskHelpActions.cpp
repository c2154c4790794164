/*
 * Each function wraps a single named record in an action vector and hands it to the scene's custom
 * action dispatch. Only the hero's move looks at the scene first: it compares the target with
 * current_building and may run a close action before its own.
 */
#include "ash_hollow/tasks/TaskHelpActions.h"

#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

void run_task_help_action(sun_vale::Scene& scene, const boost::shared_ptr<NamedProperties>& record)
{
    sun_vale::ActionVector actions{record};
    sun_vale::dispatch_custom_actions(actions, &scene);
}

boost::shared_ptr<NamedProperties> task_help_action(const std::string& name, float delay)
{
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", delay);
    return record;
}

} // namespace

void dispatch_open_screen(sun_vale::Scene& scene, const std::string& screen)
{
    auto record = task_help_action("open_screen", -1.0f);
    record->set_value("name", screen);
    run_task_help_action(scene, record);
}

void dispatch_close_screen(sun_vale::Scene& scene)
{
    run_task_help_action(scene, task_help_action("close_screen", -1.0f));
}

void dispatch_close_building_screen(sun_vale::Scene& scene)
{
    run_task_help_action(scene, task_help_action("close_building_screen", -1.0f));
}

void dispatch_move_hero_to_building(sun_vale::Scene& scene, const std::string& building)
{
    if (building == scene.current_building)
        return;
    // An empty current_building leaves nothing to close. With "castle" current and "mansion" asked
    // for, close_building_screen is dispatched first and the move second; with "castle" for both,
    // the return above means neither is.
    if (!scene.current_building.empty())
        dispatch_close_building_screen(scene);
    auto record = task_help_action("move_hero_to_building", 0.0f);
    record->set_value("building_name", building);
    record->set_value("instantly", false);
    record->set_value("call_on_arrive", true);
    run_task_help_action(scene, record);
}

} // namespace orvel::kiln_game::ash_hollow
