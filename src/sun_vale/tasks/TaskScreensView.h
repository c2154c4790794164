#pragma once
// What the HUD asks of the tasks object, whose class comes with its own
// concern: whether one of its screens (the tasks or the task-progress
// screen) is open or about to open. Found through the scene's table member
// by a cross cast; a scene whose tasks object does not offer it has none
// open. Main thread only.
namespace orvel::kiln_game::sun_vale {

class TaskScreensView
{
public:
    virtual ~TaskScreensView() = default;
    // The tasks screen or the task-progress screen is held, or the object's
    // screen-pending flag is set.
    virtual bool task_screen_open() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
