#pragma once
// What a task needs of its scene's tasks object: the list of current tasks,
// in the order the active sets made them. The tasks object implements it;
// a task finds it through the scene's tasks member and reads it only while
// the scene holds that object. Entries may be empty.
#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

class BaseTaskSceneObject;

class CurrentTasks
{
public:
    using TaskList = std::vector<boost::shared_ptr<BaseTaskSceneObject>>;

    virtual ~CurrentTasks() = default;
    virtual const TaskList& current_tasks() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
