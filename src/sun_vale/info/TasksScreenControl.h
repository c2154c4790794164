#pragma once
// orvel::kiln_game::sun_vale::TasksScreenControl: the list of the hero's
// active tasks (layout "root/gui/game_screens/tasks" of the common design
// manager). One line per active task of the tasks object's current list,
// placed by "positions/task_<N>" with N the task's 1-based place in the
// whole list (inactive tasks keep their number), an OK button and a title.
// Clicking a line explains the task in a message box attached above the
// window (order 1); when the task's building stands on the map the box asks
// "yes; no" and "yes" walks the hero there ("move_hero_to_building") and
// closes the window. The window is built once: tasks that change while it
// is open show the next time. It takes every event but cursor events over
// the HUD's buttons; Escape and a press outside the window picture (or on a
// clear pixel of it) close it through "close_screen". Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class BaseTaskSceneObject;
class Scene;

class TasksScreenControl : public orvel::kiln::Control
{
public:
    // The scene is not owned and must outlive the window.
    explicit TasksScreenControl(Scene& scene);
    ~TasksScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Explains the task in a help box; a task gone meanwhile does nothing.
    void on_task_clicked(const boost::weak_ptr<BaseTaskSceneObject>& task);
    // Runs "close_screen" at once; the tasks object slides the window out.
    void close();

    const std::vector<boost::shared_ptr<gui::ButtonWithSpots>>& task_lines() const { return task_lines_; }
    gui::ButtonWithSpots& ok_button() { return *ok_button_; }
    // The box of the last line click, until it is answered.
    const boost::shared_ptr<gui::MessageBoxControl>& help_box() const { return help_box_; }

private:
    void add_task_line_(const boost::shared_ptr<BaseTaskSceneObject>& task, std::size_t number);
    void show_help_box_(const boost::shared_ptr<gui::MessageBoxControl>& box,
                        const boost::shared_ptr<BaseTaskSceneObject>& task);

    Scene* scene_;
    boost::shared_ptr<Kiln::Image> window_picture_;
    std::unique_ptr<gui::SpotsPanel> title_panel_;
    std::vector<boost::shared_ptr<gui::ButtonWithSpots>> task_lines_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    boost::shared_ptr<gui::ButtonWithSpots> ok_button_;
    boost::shared_ptr<gui::MessageBoxControl> help_box_;
    boost::weak_ptr<BaseTaskSceneObject> help_task_;
};

} // namespace orvel::kiln_game::sun_vale
