#pragma once
// The first layer's task windows as the tasks object makes them: one
// method per window, each making its window for a first-layer scene (and
// nothing for any other scene). Installed by install_game_layer_hooks().
// Main thread only.
#include "sun_vale/info/TaskWindows.h"

namespace orvel::kiln_game::sun_vale {

class SVTaskWindowMakers : public TaskWindowMakers
{
public:
    boost::shared_ptr<orvel::kiln::Control> make_tasks_screen(logic::BaseScene& scene) override;
    boost::shared_ptr<orvel::kiln::Control> make_task_progress_screen(logic::BaseScene& scene) override;
    boost::shared_ptr<TaskWinnerScreenControl> make_task_winner_screen(logic::BaseScene& scene) override;
    boost::shared_ptr<TrophyRoomScreenControl>
    make_trophy_room(logic::BaseScene& scene, const std::vector<Trophies::Trophy>& trophies) override;
    boost::shared_ptr<BaseRenderable> make_current_tasks_icon(logic::BaseScene& scene) override;
};

// Installs SVTaskWindowMakers as the process's task window makers.
void install_task_window_makers();

} // namespace orvel::kiln_game::sun_vale
