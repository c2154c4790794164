/*
 * Registers the inquisitors task class under its full name and looks its text up by path; handling
 * of the creature itself comes from the single-creature base template.
 */
#include "sun_vale/creatures/InquisitorsTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<InquisitorsTaskSceneObject, 2>
    inquisitors_task_scene_object_registration("class orvel::kiln_game::sun_vale::InquisitorsTaskSceneObject");

} // namespace

std::wstring InquisitorsTaskSceneObject::text() const
{
    return task_text("root/tasks/@inquisitors");
}

} // namespace orvel::kiln_game::sun_vale
