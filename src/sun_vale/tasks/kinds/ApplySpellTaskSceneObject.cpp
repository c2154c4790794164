/*
 * Counts matching "spell_applied" actions and completes the task when the count reaches the one
 * set in its properties. activate() binds the properties to the fields and registers the handler,
 * on_spell_applied() does the counting, and write() and read() keep the count after the base
 * block.
 */
#include "sun_vale/tasks/kinds/ApplySpellTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<ApplySpellTaskSceneObject, 2>
    apply_spell_task_scene_object_registration("class orvel::kiln_game::sun_vale::ApplySpellTaskSceneObject");

const logic::ActionId spell_applied_action("spell_applied");

} // namespace

ApplySpellTaskSceneObject::~ApplySpellTaskSceneObject() = default;

void ApplySpellTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    stream.write_raw32(applied_);
}

void ApplySpellTaskSceneObject::read(orvel::io::IStream& stream)
{
    // The version is read only to move the stream past it, as the base block starts right after.
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_raw32(applied_);
}

void ApplySpellTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("spell_group", std::string(), make_value_updater(&spell_group_));
    holder()->value("spell_name", std::string(), make_value_updater(&spell_name_));
    holder()->int_value("count", 1, make_value_updater(&count_));
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(
            spell_applied_action, [this](const logic::BaseAction& action) { on_spell_applied(action); });
}

void ApplySpellTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void ApplySpellTaskSceneObject::on_spell_applied(const logic::BaseAction& action)
{
    // A cast made after completion or while the task is not active leaves the count as it was.
    if (!(action.id == spell_applied_action) || is_complete() || !is_active())
        return;
    const auto& cast = static_cast<const NamePairAction&>(action);
    // An empty name or group accepts anything; if both are set, both must match.
    if ((spell_name_.empty() || spell_name_ == cast.name) &&
        (spell_group_.empty() || spell_group_ == cast.group))
        ++applied_;
    // With a count of 3, the third matching cast completes the task. The test runs after a cast
    // that did not match too, so a count of 0 completes on any cast.
    set_complete(applied_ >= count_);
}

std::wstring ApplySpellTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%name%", task_text("root/spell_names/@" + spell_name_));
    params.set_uint(L"%count%", count_);
    // A task that sets only a group gets the "any spell" text. A count of 2 with a named spell
    // gives "root/tasks/@apply_spell_count".
    std::string path = spell_name_.empty() ? "root/tasks/@apply_any_spell" : "root/tasks/@apply_spell";
    if (count_ > 1)
        path += "_count";
    return task_formatted_text(path, params);
}

} // namespace orvel::kiln_game::sun_vale
