/*
 * Completes a task at the first "sleepped" action heard between activation and deactivation. The
 * handler registered on activation does the whole work; there are no parameters or progress, so
 * the stored data is an empty kind block and the base block.
 */
#include "sun_vale/tasks/kinds/SleepTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SleepTaskSceneObject, 2>
    sleep_task_registration("class orvel::kiln_game::sun_vale::SleepTaskSceneObject");

} // namespace

SleepTaskSceneObject::~SleepTaskSceneObject() = default;

void SleepTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void SleepTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

namespace {

// The spelling is part of the action's id, so it has to match the one the sender uses.
const logic::ActionId sleep_task_sleepped_action("sleepped");

} // namespace

void SleepTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    kind_registrator_ = make_registrator();
    // Without a registrator the task stays activated but hears nothing.
    if (kind_registrator_)
        kind_registrator_->register_action(sleep_task_sleepped_action,
                                           [this](const logic::BaseAction& action) { on_action(action); });
}

void SleepTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void SleepTaskSceneObject::on_action(const logic::BaseAction& action)
{
    // The completion test keeps later sleeps from setting the flag again.
    if (action.id == sleep_task_sleepped_action && !is_complete())
        set_complete(true);
}

std::wstring SleepTaskSceneObject::text() const
{
    return task_text("root/tasks/@sleep");
}

} // namespace orvel::kiln_game::sun_vale
