/*
 * Supplies the wolf task's text and its answer to the spell, which either starts the inherited
 * countdown or completes the task directly.
 */
#include "sun_vale/creatures/WolfTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/LogChannel.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<WolfTaskSceneObject, 2>
    wolf_task_scene_object_registration("class orvel::kiln_game::sun_vale::WolfTaskSceneObject");

orvel::LogChannel wolf_task_log("SunVale.WolfTask", orvel::LogChannel::info, 0);

} // namespace

void WolfTaskSceneObject::on_kind_spell()
{
    // With a positive delay the base class does the rest; 0 and negative values fall through to
    // the immediate completion.
    if (complete_delay() > 0) {
        CreatureTaskSceneObject::on_kind_spell();
        return;
    }
    // The message may come without a stream, in which case nothing is formatted.
    if (orvel::LogMessage m = wolf_task_log.message(); m.stream)
        *m.stream << "The wolf task \"" << task_name() << "\" has \"complete_delay\" " << complete_delay()
                  << "; it completes at the spell" << std::endl;
    set_complete(true);
}

std::wstring WolfTaskSceneObject::text() const
{
    return task_text("root/tasks/@wolf");
}

} // namespace orvel::kiln_game::sun_vale
