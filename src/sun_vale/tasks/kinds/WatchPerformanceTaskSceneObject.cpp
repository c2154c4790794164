/*
 * Counts the performances the hero has viewed that pass up to three filters (group, sub-group and
 * name) and completes the task at a target count. Activation binds filters and target from the
 * property node, registers value pickers for the editor fields, and starts listening for viewings.
 * The handler tests each viewing and raises a saved counter. The same filters and target choose
 * which text entry describes the task.
 */
#include "sun_vale/tasks/kinds/WatchPerformanceTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<WatchPerformanceTaskSceneObject, 2>
    watch_task_registration("class orvel::kiln_game::sun_vale::WatchPerformanceTaskSceneObject");

// Taken from the action type itself, so the id tested in the handler belongs to the type it casts
// to.
const logic::ActionId watch_task_action = PerformanceViewedAction::id();

} // namespace

WatchPerformanceTaskSceneObject::~WatchPerformanceTaskSceneObject() = default;

void WatchPerformanceTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    // Written after the base block and read back in that place; the filters and target are not
    // stored and come from the properties on activation.
    stream.write_raw32(viewed_);
}

void WatchPerformanceTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_raw32(viewed_);
}

void WatchPerformanceTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("performance_group", std::string(), make_value_updater(&performance_group_));
    holder()->value("performance_sub_group", std::string(), make_value_updater(&performance_sub_group_));
    holder()->value("performance_name", std::string(), make_value_updater(&performance_name_));
    holder()->int_value("count", 1, make_value_updater(&count_));
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
        orvel::properties::value_selecters_register(*registry, parameters_path(), "performance_group",
                                                    make_performance_groups_pvs());
        // The performances of the group entered in this task's own node.
        orvel::properties::value_selecters_register(
            *registry, parameters_path(), "performance_name",
            make_performance_pvs(parameters_path(), "performance_group", scene_name(), false, false));
    }
    // Comes after the bindings, so the first viewing heard meets the current filters.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(watch_task_action,
                                           [this](const logic::BaseAction& action) { on_action(action); });
}

void WatchPerformanceTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void WatchPerformanceTaskSceneObject::on_action(const logic::BaseAction& action)
{
    if (!(action.id == watch_task_action) || is_complete())
        return;
    const auto& viewing = static_cast<const PerformanceViewedAction&>(action);
    // An empty filter accepts everything, and all filters that are set must match. A wrong name
    // settles the matter and skips the catalogue lookup; a right or empty name still has to pass
    // the sub-group test.
    bool counts = true;
    if (!performance_name_.empty() && performance_name_ != viewing.name) {
        counts = false;
    } else if (!performance_sub_group_.empty()) {
        // A performance the catalogue does not hold has no sub-group to
        // match, so it cannot count against a sub-group filter.
        const Scene* town = task_scene();
        // The action carries only group and name, so the sub-group has to come from the catalogue
        // record.
        const PerformancesSceneObject::PerformanceRecord* record =
            town && town->performances ? town->performances->find_item(viewing.group, viewing.name) : nullptr;
        counts = record && record->sub_group == performance_sub_group_;
    }
    // With group "cinema" and the other filters empty, any viewing in "cinema" counts and one in
    // "theatre" does not.
    if (counts && !performance_group_.empty() && performance_group_ != viewing.group)
        counts = false;
    if (counts)
        ++viewed_;
    // Also runs for a viewing that did not count. With a target of 2 and one counted, a
    // non-matching viewing gives 1 >= 2 and leaves the task open; the next match completes it. If
    // a restored counter already meets the target, the next viewing of any kind completes the
    // task.
    set_complete(viewed_ >= count_);
}

std::string WatchPerformanceTaskSceneObject::text_key(const std::string& prefix) const
{
    std::string key;
    // The name wins over the sub-group, as the narrower description; the group does not affect the
    // key.
    if (!performance_name_.empty())
        key = prefix + "watch_performance";
    else if (!performance_sub_group_.empty())
        key = prefix + "watch_any_performance_" + performance_sub_group_;
    else
        key = prefix + "watch_any_performance";
    // A name with a target of 3 and the prefix "root/tasks/@" gives
    // "root/tasks/@watch_performance_count". Targets 0 and 1 keep the key without the suffix.
    if (count_ > 1)
        key += "_count";
    return key;
}

std::wstring WatchPerformanceTaskSceneObject::text() const
{
    orvel::TextParams params;
    // All parameters are filled whichever key is chosen; with an empty name or group the lookup is
    // made on the bare prefix.
    params.set_text(L"%name%", task_text("root/performance_names/@" + performance_name_));
    params.set_text(L"%group_name%", task_text("root/performance_buildings/@" + performance_group_));
    params.set_uint(L"%count%", count_);
    return task_formatted_text(text_key("root/tasks/@"), params);
}

std::wstring WatchPerformanceTaskSceneObject::short_text() const
{
    // The group's name is not supplied here, so short entries cannot use %group_name%.
    orvel::TextParams params;
    params.set_text(L"%name%", task_text("root/performance_names/@" + performance_name_));
    params.set_uint(L"%count%", count_);
    return task_formatted_text(text_key("root/tasks_short/@"), params);
}

} // namespace orvel::kiln_game::sun_vale
