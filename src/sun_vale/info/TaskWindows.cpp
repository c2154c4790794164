/*
 * Keeps the process-wide set of window makers and the default answers of its methods. Callers go
 * through task_window_makers(), which picks the installed set or a plain TaskWindowMakers. The
 * default methods return empty pointers, except make_final_screen(), which builds a real control.
 */
#include "sun_vale/info/TaskWindows.h"

#include "game/gui/renderables/BaseRenderable.h"
#include "sun_vale/info/SVFinalScreenControl.h"

namespace orvel::kiln_game::sun_vale {

namespace {

boost::shared_ptr<TaskWindowMakers>& installed_task_window_makers()
{
    // As a function-local static the pointer is created at the first call, so it does not depend
    // on the initialisation order of other globals.
    static boost::shared_ptr<TaskWindowMakers> makers;
    return makers;
}

} // namespace

boost::shared_ptr<orvel::kiln::Control> TaskWindowMakers::make_tasks_screen(logic::BaseScene&)
{
    return {};
}

boost::shared_ptr<orvel::kiln::Control> TaskWindowMakers::make_task_progress_screen(logic::BaseScene&)
{
    return {};
}

boost::shared_ptr<TaskWinnerScreenControl> TaskWindowMakers::make_task_winner_screen(logic::BaseScene&)
{
    return {};
}

boost::shared_ptr<TrophyRoomScreenControl>
TaskWindowMakers::make_trophy_room(logic::BaseScene&, const std::vector<Trophies::Trophy>&)
{
    return {};
}

boost::shared_ptr<FinalScreenControl> TaskWindowMakers::make_final_screen(logic::BaseScene& scene)
{
    return make_final_screen_control(scene);
}

boost::shared_ptr<BaseRenderable> TaskWindowMakers::make_current_tasks_icon(logic::BaseScene&)
{
    return {};
}

void TaskWindowMakers::start_survey(logic::BaseScene&) {}

TaskWindowMakers& task_window_makers()
{
    static TaskWindowMakers none;
    // Callers get a reference without ownership, so it should not be kept across
    // set_task_window_makers(), which may release the old set.
    return installed_task_window_makers() ? *installed_task_window_makers() : none;
}

void set_task_window_makers(const boost::shared_ptr<TaskWindowMakers>& makers)
{
    installed_task_window_makers() = makers;
}

} // namespace orvel::kiln_game::sun_vale
