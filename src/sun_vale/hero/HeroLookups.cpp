/*
 * Finds the tasks or quests object of a scene in two casts, first the scene to its object table,
 * then the table's member to the wanted interface.
 */
#include "sun_vale/hero/HeroLookups.h"

#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

namespace orvel::kiln_game::sun_vale {

TaskSetControl* find_task_set_control(const logic::BaseScene* scene)
{
    // A null scene also casts to null, so callers need not test it.
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->tasks ? dynamic_cast<TaskSetControl*>(table->tasks.get()) : nullptr;
}

QuestControl* find_quest_control(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->quests ? dynamic_cast<QuestControl*>(table->quests.get()) : nullptr;
}

} // namespace orvel::kiln_game::sun_vale
