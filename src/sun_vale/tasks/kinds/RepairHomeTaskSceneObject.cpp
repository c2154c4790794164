/*
 * Completes a task at the first "home_repaired" action heard between activation and deactivation.
 * Activation registers a handler that sets the base class's completion flag, and deactivation
 * releases the registrator. No progress of its own is kept, so the stored data is an empty kind
 * block and the base block.
 */
#include "sun_vale/tasks/kinds/RepairHomeTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<RepairHomeTaskSceneObject, 2>
    repair_home_task_scene_object_registration("class orvel::kiln_game::sun_vale::RepairHomeTaskSceneObject");

const logic::ActionId home_repaired_action("home_repaired");

} // namespace

RepairHomeTaskSceneObject::~RepairHomeTaskSceneObject() = default;

void RepairHomeTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // Same order as in read(): kind block, then base block.
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void RepairHomeTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void RepairHomeTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    // A new registrator replaces the one held before, and none may be returned, hence the test.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(
            home_repaired_action, [this](const logic::BaseAction& action) { on_home_repaired(action); });
}

void RepairHomeTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void RepairHomeTaskSceneObject::on_home_repaired(const logic::BaseAction& action)
{
    // A repeated repair leaves a completed task untouched.
    if (action.id == home_repaired_action && !is_complete())
        set_complete(true);
}

std::wstring RepairHomeTaskSceneObject::text() const
{
    return task_text("root/tasks/@repair_home");
}

} // namespace orvel::kiln_game::sun_vale
