/*
 * Gives the tasks code its windows through the TaskWindowMakers interface, so that it needs no
 * knowledge of the concrete screens. The methods keep no state, and each call makes a new object;
 * apart from the trophy room, they cast the scene to Scene first and return an empty pointer when
 * the cast fails.
 */
#include "sun_vale/info/SVTaskWindowMakers.h"

#include "sun_vale/info/SVTaskWinnerScreenControl.h"
#include "sun_vale/info/SVTrophyRoomMakers.h"
#include "sun_vale/info/SVTrophyRoomScreenControl.h"
#include "sun_vale/info/TaskProgressScreenControl.h"
#include "sun_vale/info/TasksScreenControl.h"
#include "sun_vale/map/CurrentTasksIconRenderable.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<orvel::kiln::Control> SVTaskWindowMakers::make_tasks_screen(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<TasksScreenControl>(*town);
}

boost::shared_ptr<orvel::kiln::Control> SVTaskWindowMakers::make_task_progress_screen(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<TaskProgressScreenControl>(*town);
}

boost::shared_ptr<TaskWinnerScreenControl> SVTaskWindowMakers::make_task_winner_screen(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<SVTaskWinnerScreenControl>(*town);
}

boost::shared_ptr<TrophyRoomScreenControl>
SVTaskWindowMakers::make_trophy_room(logic::BaseScene& scene, const std::vector<Trophies::Trophy>& trophies)
{
    // The scene is passed on uncast, so this method itself rejects no scene type.
    return make_sv_trophy_room(scene, trophies);
}

// The marks over the buildings of the current tasks, which the tasks
// object adds to the map when it becomes ready.
boost::shared_ptr<BaseRenderable> SVTaskWindowMakers::make_current_tasks_icon(logic::BaseScene& scene)
{
    // The cast yields null for a scene of another type, and the caller then gets no icon to add.
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<CurrentTasksIconRenderable>(*town);
}

void install_task_window_makers()
{
    // The set is handed over as a shared pointer, so nothing here has to keep it alive.
    set_task_window_makers(boost::make_shared<SVTaskWindowMakers>());
}

} // namespace orvel::kiln_game::sun_vale
