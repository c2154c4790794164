/*
 * Completes itself within activate(), needing no action to listen for, and stores just an empty
 * kind block ahead of the base block.
 */
#include "sun_vale/tasks/kinds/CompleteTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<CompleteTaskSceneObject, 2>
    complete_task_scene_object_registration("class orvel::kiln_game::sun_vale::CompleteTaskSceneObject");

} // namespace

void CompleteTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void CompleteTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void CompleteTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    // Runs after the base activation, so the task ends up complete whatever state read() restored.
    set_complete(true);
}

} // namespace orvel::kiln_game::sun_vale
