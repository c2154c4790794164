/*
 * Registers the demon task with the class factories and supplies its text, which is looked up
 * again on each call to text().
 */
#include "sun_vale/creatures/DemonTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DemonTaskSceneObject, 2>
    demon_task_scene_object_registration("class orvel::kiln_game::sun_vale::DemonTaskSceneObject");

} // namespace

std::wstring DemonTaskSceneObject::text() const
{
    return task_text("root/tasks/@demon");
}

} // namespace orvel::kiln_game::sun_vale
