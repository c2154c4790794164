#pragma once
// What the hero starts of the tasks and the quests objects, whose classes
// come with their own concern. Each is a small interface that the object is
// to offer; it is found through the scene's table member by a cross cast, so
// a scene without the object, or with one that does not offer it, answers
// null: nothing is started, no building waits. Main thread only.
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

// The tasks object's part the hero starts and the buildings wait for.
class TaskSetControl
{
public:
    virtual ~TaskSetControl() = default;
    virtual void activate_task_set(const std::string& set) = 0;
    // Presenting a result: its screen is up or its presenting flag is on.
    virtual bool presenting_result() const = 0;
};

// The quests object's part the hero starts.
class QuestControl
{
public:
    virtual ~QuestControl() = default;
    // The quest becomes the only current quest.
    virtual void start_only_quest(const std::string& quest) = 0;
};

TaskSetControl* find_task_set_control(const logic::BaseScene* scene);
QuestControl* find_quest_control(const logic::BaseScene* scene);

} // namespace orvel::kiln_game::sun_vale
