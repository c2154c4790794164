/*
 * Completes a task when the hero talks to a given subject in a given building. Activation binds
 * both names from the property node and registers for "subject_talked"; the handler compares the
 * names in the action with the bound ones. The same two names build the keys of the task's texts.
 * They are not in the stored block, so they are empty until activation.
 */
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<TalkToSubjectTaskSceneObject, 2>
    talk_task_registration("class orvel::kiln_game::sun_vale::TalkToSubjectTaskSceneObject");

const logic::ActionId talk_task_action("subject_talked");

} // namespace

TalkToSubjectTaskSceneObject::~TalkToSubjectTaskSceneObject() = default;

void TalkToSubjectTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void TalkToSubjectTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void TalkToSubjectTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("subject", std::string(), make_value_updater(&subject_));
    holder()->value("building", std::string(), make_value_updater(&building_));
    offer_picker("building", CataloguePicker::buildings);
    // Registered after the names are bound, so the handler compares with this activation's values.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(talk_task_action,
                                           [this](const logic::BaseAction& action) { on_action(action); });
}

void TalkToSubjectTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void TalkToSubjectTaskSceneObject::on_action(const logic::BaseAction& action)
{
    // The id is checked first because the cast below is unchecked and holds only for this kind of
    // action.
    if (!(action.id == talk_task_action) || is_complete())
        return;
    const auto& talked = static_cast<const NamePairAction&>(action);
    // The record's first name is the subject, its second the building.
    if (talked.group == subject_ && talked.name == building_)
        set_complete(true);
}

std::wstring TalkToSubjectTaskSceneObject::text() const
{
    orvel::TextParams params;
    // The subject's name is a key, not a display text: "baker" is looked up as
    // "root/subject_names/@baker".
    params.set_text(L"%subject%", task_text("root/subject_names/@" + subject_));
    params.set_text(L"%building_name%", task_text("root/building_names/@" + building_));
    return task_formatted_text("root/tasks/@talk_to_subject", params);
}

// The short form leaves the building out, so its text entry can use only %subject%.
std::wstring TalkToSubjectTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    params.set_text(L"%subject%", task_text("root/subject_names/@" + subject_));
    return task_formatted_text("root/tasks_short/@talk_to_subject", params);
}

} // namespace orvel::kiln_game::sun_vale
