/*
 * Supplies a task kind that adds only its own empty version block and a fixed text to the base
 * task. It registers no handler and tests no condition, so nothing here completes it; write() and
 * read() both put the kind block ahead of the base block.
 */
#include "sun_vale/tasks/kinds/HaveFunTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HaveFunTaskSceneObject, 2>
    have_fun_task_scene_object_registration("class orvel::kiln_game::sun_vale::HaveFunTaskSceneObject");

} // namespace

void HaveFunTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void HaveFunTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

std::wstring HaveFunTaskSceneObject::text() const
{
    return task_text("root/tasks/@have_fun");
}

} // namespace orvel::kiln_game::sun_vale
