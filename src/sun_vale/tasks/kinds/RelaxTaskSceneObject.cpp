/*
 * Counts how often the hero has relaxed at one chosen place and completes when the count reaches a
 * target. Activation binds place and target from the property node and registers for "relaxed";
 * each matching action raises a counter that is saved with the task. The target and place are not
 * in the stored block.
 */
#include "sun_vale/tasks/kinds/RelaxTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<RelaxTaskSceneObject, 2>
    relax_task_scene_object_registration("class orvel::kiln_game::sun_vale::RelaxTaskSceneObject");

const logic::ActionId relaxed_action("relaxed");

} // namespace

RelaxTaskSceneObject::~RelaxTaskSceneObject() = default;

void RelaxTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    // The counter follows the base block, so read() has to restore the base before it.
    stream.write_raw32(times_);
}

void RelaxTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_raw32(times_);
}

void RelaxTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("place", std::string("dom"), make_value_updater(&place_));
    holder()->int_value("count", 1, make_value_updater(&count_));
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, parameters_path(), "place",
            orvel::properties::make_strings_selecter("dom; taverna; banket", false, false, false));
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(relaxed_action,
                                           [this](const logic::BaseAction& action) { on_relaxed(action); });
}

void RelaxTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void RelaxTaskSceneObject::on_relaxed(const logic::BaseAction& action)
{
    // The id test must come before the cast below, which is unchecked and relies on the action
    // being a "relaxed" one.
    if (!(action.id == relaxed_action) || is_complete())
        return;
    if (static_cast<const NameAction&>(action).name != place_)
        return;
    ++times_;
    // With a target of 3, the second match gives 3 <= 2, so false is passed, and the third gives 3
    // <= 3 and completes. A target of 0 still needs one match, as the test runs only here.
    set_complete(count_ <= static_cast<std::uint32_t>(times_));
}

std::wstring RelaxTaskSceneObject::text() const
{
    const std::string path = "root/tasks/@relax_" + place_;
    // Targets 0 and 1 use the plain text. For "dom" and 3 the key becomes
    // "root/tasks/@relax_dom_count".
    if (count_ < 2)
        return task_text(path);
    orvel::TextParams params;
    params.set_uint(L"%count%", count_);
    return task_formatted_text(path + "_count", params);
}

} // namespace orvel::kiln_game::sun_vale
