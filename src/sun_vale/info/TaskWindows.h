#pragma once
// The windows the tasks object opens around a finished task set, and their
// makers. The windows land with the information screens and the first
// layer's application; until then the tasks object reaches them through
// these declarations and one process-wide set of makers (the default set
// makes nothing, and every caller takes its "no window" path: the stage
// ends on the next frame as if the layer used no such window). Main thread
// only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/tasks/Trophies.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

// A window that the player closes: it slides out, then reports closed and
// calls its on-close callback once.
class ClosingWindow : public orvel::kiln::Control
{
public:
    virtual bool closed() const = 0;
    virtual void set_on_close(const boost::function<void()>& callback) = 0;
};

class TaskWinnerScreenControl : public ClosingWindow
{
};

class FinalScreenControl : public ClosingWindow
{
};

class TrophyRoomScreenControl : public ClosingWindow
{
public:
    // The trophy of the set just finished, shown as the newest.
    virtual void add_newest_trophy(const Trophies::Trophy& trophy) = 0;
    // The free-play end: the clock goes to "time_to_second_talk", the final
    // flag is set and "time_to_show_trophy" grows by "time_to_second_talk".
    virtual void enter_final_set_mode() = 0;
};

class TaskWindowMakers
{
public:
    virtual ~TaskWindowMakers() = default;
    // The tasks window and the task progress window of the scene.
    virtual boost::shared_ptr<orvel::kiln::Control> make_tasks_screen(logic::BaseScene& scene);
    virtual boost::shared_ptr<orvel::kiln::Control> make_task_progress_screen(logic::BaseScene& scene);
    virtual boost::shared_ptr<TaskWinnerScreenControl> make_task_winner_screen(logic::BaseScene& scene);
    // Made from the game's fonts, the scene's images, the hero's picture and
    // the trophies so far.
    virtual boost::shared_ptr<TrophyRoomScreenControl>
    make_trophy_room(logic::BaseScene& scene, const std::vector<Trophies::Trophy>& trophies);
    // The one window the default set makes: the layer's final screen.
    virtual boost::shared_ptr<FinalScreenControl> make_final_screen(logic::BaseScene& scene);
    // The markers of the current tasks on the map.
    virtual boost::shared_ptr<BaseRenderable> make_current_tasks_icon(logic::BaseScene& scene);
    // The application's part once the final window or the trophy room is
    // gone: the textures of all images are released.
    virtual void release_image_textures() {}
    // The game GUI's survey, started only in the application's survey mode
    // and while no survey window exists.
    virtual void start_survey(logic::BaseScene& scene);
};

// The installed set (the default one when none is).
TaskWindowMakers& task_window_makers();
// Installs a set; an empty pointer restores the default.
void set_task_window_makers(const boost::shared_ptr<TaskWindowMakers>& makers);

} // namespace orvel::kiln_game::sun_vale
