/*
 * Completes a task as soon as the hero's look is reported changed. The kind has no condition to
 * poll and no properties of its own: activate() registers a handler for the action, the handler
 * sets completion, and deactivate() releases the registrator. Saved data is just the empty kind
 * block followed by the base block.
 */
#include "sun_vale/tasks/kinds/ModifyCharacterTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<ModifyCharacterTaskSceneObject, 2>
    modify_character_task_scene_object_registration(
        "class orvel::kiln_game::sun_vale::ModifyCharacterTaskSceneObject");

const logic::ActionId character_modified_action("character_modified");

} // namespace

ModifyCharacterTaskSceneObject::~ModifyCharacterTaskSceneObject() = default;

void ModifyCharacterTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void ModifyCharacterTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void ModifyCharacterTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    kind_registrator_ = make_registrator();
    // Without a registrator the task stays activated but cannot hear the action. Nothing is looked
    // up here for earlier changes, so completion has to come from the handler.
    if (kind_registrator_)
        kind_registrator_->register_action(
            character_modified_action,
            [this](const logic::BaseAction& action) { on_character_modified(action); });
}

void ModifyCharacterTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

// The details of the action are not read; its id alone is enough. Once the task is complete,
// further changes do not call set_complete() again.
void ModifyCharacterTaskSceneObject::on_character_modified(const logic::BaseAction& action)
{
    if (action.id == character_modified_action && !is_complete())
        set_complete(true);
}

std::wstring ModifyCharacterTaskSceneObject::text() const
{
    return task_text("root/tasks/@modify_character");
}

} // namespace orvel::kiln_game::sun_vale
