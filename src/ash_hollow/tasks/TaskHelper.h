#pragma once
// Answers the player's question of what to do for a task: by the task's
// kind it tells the requirements helper which item or requirement to point
// out, posts "task_help", and slides a message box in from above the
// screen. "yes" sends the hero to the building the box names; "no", "ok",
// Escape, close_requested (and, for the complete task's box, a press beside
// it) slide the box out. The owner (the in-game interface or the tasks
// screen) calls update every frame. Main thread only.
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {
class BaseTaskSceneObject;
class MoveControlsController;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class TaskHelperControl;

class TaskHelper
{
public:
    explicit TaskHelper(sun_vale::Scene* scene);
    ~TaskHelper();
    TaskHelper(const TaskHelper&) = delete;
    TaskHelper& operator=(const TaskHelper&) = delete;

    void show_help(const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& task);
    void update(float seconds);
    // Drops the box at once, forgets the building and the close request;
    // the location "task_help" its box pushed is popped.
    void reset();

    const boost::shared_ptr<TaskHelperControl>& box() const { return box_; }
    const std::string& building() const { return building_; }
    sun_vale::MoveControlsController& arrive_controller() const { return *arrive_controller_; }

    // Set by the owner to close the box from outside.
    bool close_requested = false;

private:
    void show_box();
    // Steps 3 to 8 of choosing the help; the text path, the place and the
    // box as they end up.
    void choose_help(sun_vale::BaseTaskSceneObject& task);

    sun_vale::Scene* scene_;
    boost::shared_ptr<TaskHelperControl> box_;
    std::unique_ptr<sun_vale::MoveControlsController> arrive_controller_;
    std::string building_;
    // Whether the box on display pushed "task_help" that is still to pop:
    // a box dropped by a new help must not leave it on the stack.
    bool location_pushed_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
