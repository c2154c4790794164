#pragma once
// orvel::kiln_game::ash_hollow::AHTasksScreenControl: the second layer's
// journal, beside the first layer's task window (sun_vale/info/
// TasksScreenControl.h). Two tabs: the task lines (active, listed tasks
// with a map marker, numbered densely from 1 for their "/positions/task_N"
// places; a complete one laid out by "/task_line_complete" with the
// crossing picture stretched over its description) with the running
// quest's state ("%result%" and "%n_days%" with one decimal, or the failed
// text) or the no-quest text and picture; and the hero statistics panels of
// the first layer. A task line opens the task help. The exit button, a
// press outside the window picture or on one of its transparent pixels,
// and Escape close the screen ("close_screen"). Every event is taken but
// cursor events over the in-game interface. Built once from the scene as it
// is; layout "root/gui/game_screens/tasks" (common properties). Main thread
// only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class BaseTaskSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class TaskHelper;

class AHTasksScreenControl : public orvel::kiln::Control
{
public:
    explicit AHTasksScreenControl(sun_vale::Scene& scene);
    ~AHTasksScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void show_tasks_tab();
    void show_stats_tab();
    void close();

    struct Line
    {
        std::string place;
        bool complete = false;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    const std::vector<Line>& lines() const;
    bool stats_shown() const;
    // The texts as shown now (empty while hidden or not set).
    std::wstring no_quest_text() const;
    std::wstring quest_progress_text() const;
    std::wstring quest_failed_text() const;
    const std::wstring& title() const;
    gui::ButtonWithSpots& exit_button() const;
    TaskHelper& task_helper() const;

    struct Impl;

private:
    void build_task_lines();
    void add_task_line(const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& task, int number);
    boost::shared_ptr<gui::ButtonWithSpots> make_tab_button(const std::string& name);
    void set_title(const std::string& text_path);
    void set_quest_texts_visible(bool visible);
    void update_quest_texts();
    void draw_window(Kiln::Graphics* graphics);
    void on_task_line_pressed(const boost::weak_ptr<sun_vale::BaseTaskSceneObject>& task);

    std::unique_ptr<Impl> impl_;
};

boost::shared_ptr<orvel::kiln::Control> make_tasks_screen(sun_vale::Scene& scene);

} // namespace orvel::kiln_game::ash_hollow
