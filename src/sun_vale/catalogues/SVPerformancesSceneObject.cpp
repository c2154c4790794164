/*
 * Keeps a tree of performance records in step with property lists and draws a daily programme from
 * it. Activation opens the root holder and listens to its list; an edit there rebuilds the groups,
 * and each group listens to its own list and rebuilds its records in the same way. A group's
 * programme is drawn on the first request and kept in todays_lists_ until the day action clears
 * it, so repeated calls agree. The same action drops the viewing counts, and both are saved.
 */
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "win/debug.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <list>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SVPerformancesSceneObject, 2>
    sv_performances_scene_object_registration("class orvel::kiln_game::sun_vale::SVPerformancesSceneObject");

const logic::ActionId performances_new_day_action("new_day");

using PerformanceDataProp = SVPerformancesSceneObject::PerformanceDataProp;

// Needs record.holder to be set, since each field is tied to a property under it. The quoted names
// are the property keys, so changing one leaves data stored under the old key unread.
void bind_performance(PerformanceDataProp& record)
{
    orvel::kiln::KilnPropertyHolder& holder = *record.holder;
    bind_string(holder, "sub_group", record.sub_group);
    bind_float(holder, "probability", record.probability);
    bind_float(holder, "price", record.price);
    bind_float(holder, "time", record.time);
    bind_float(holder, "morale", record.morale);
    bind_float(holder, "magic_units", record.magic_units);
    bind_float(holder, "needs_k", record.needs_k);
    bind_unsigned(holder, "learn_spell_views_count", record.learn_spell_views_count);
    bind_string(holder, "spell_group", record.spell_group);
    bind_string(holder, "spell_name", record.spell_name);
    bind_unsigned(holder, "skill_views_count", record.skill_views_count);
    bind_string(holder, "skill_name", record.skill_name);
    bind_unsigned(holder, "skill_value", record.skill_value);
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
        const std::string path = holder_path(holder);
        orvel::properties::value_selecters_register(*registry, path, "spell_group", make_spell_groups_pvs());
        orvel::properties::value_selecters_register(*registry, path, "spell_name",
                                                    make_spell_pvs(path, "spell_group", holder.manager_id()));
    }
    offer_skills_picker(holder, "skill_name", false, false);
}

// Rebuilds one group's records from its list text. The group comes as a weak pointer because an
// edit of the outer list may have dropped it already; the call then does nothing.
void on_performances_changed(const boost::weak_ptr<PerformancesSceneObject::GroupData>& weak,
                             const std::string& text)
{
    const boost::shared_ptr<PerformancesSceneObject::GroupData> group = weak.lock();
    if (!group)
        return;
    group->items.clear();
    orvel::split_list(group->item_names, text);
    // A copy: a read below may deliver an edit that rebuilds this group.
    const std::vector<std::string> names = group->item_names;
    for (const std::string& name : names) {
        // Records must be made as PerformanceDataProp: find_item and item_at of this class cast to
        // that type without a check.
        auto record = boost::shared_ptr<PerformanceDataProp>(new PerformanceDataProp);
        record->name = name;
        record->holder = make_child_holder(*group->holder, name);
        bind_performance(*record);
        group->items[name] = record;
    }
}

// The records of one sub group that are still to be drawn. total has to stay the sum of their
// weights, so adding or erasing a record changes both.
struct Bucket
{
    float total = 0.0f;
    std::list<const PerformanceDataProp*> records;
};

} // namespace

SVPerformancesSceneObject::~SVPerformancesSceneObject() = default;

void SVPerformancesSceneObject::activate()
{
    SceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // Through the virtual slot, so a derived layer's handler hears them.
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        registrator_->register_action(performances_new_day_action, handler);
        registrator_->register_action(PerformanceViewedAction::id(), handler);
    }
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Set before listening, because on_groups_changed makes the group holders under holder_ and
    // builds nothing without it.
    holder_ = HolderPtr(new orvel::kiln::KilnPropertyHolder(performances_path(scene_name), scene_name));
    listen_list(*holder_, "performances", [this](const std::string& text) { on_groups_changed(text); });
}

// Drops the whole tree and builds it anew, so a record pointer must not be kept across an edit. A
// name listed twice stands twice in group_names_, while groups_ keeps only the later group.
void SVPerformancesSceneObject::on_groups_changed(const std::string& text)
{
    group_names_.clear();
    groups_.clear();
    if (!holder_)
        return;
    std::vector<std::string> names;
    orvel::split_list(names, text);
    group_names_.reserve(names.size());
    for (const std::string& name : names) {
        auto group = boost::shared_ptr<GroupData>(new GroupData);
        group->name = name;
        group->holder = make_child_holder(*holder_, name);
        // The local shared pointer keeps the group alive through listen_list, so a list delivered
        // during that call is still handled although groups_ receives the group only afterwards.
        const boost::weak_ptr<GroupData> weak = group;
        listen_list(*group->holder, "performances",
                    [weak](const std::string& items) { on_performances_changed(weak, items); });
        groups_[name] = group;
        group_names_.push_back(name);
    }
}

void SVPerformancesSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == performances_new_day_action) {
        clear_todays_performances();
        views_today_.clear();
    } else if (action.id == PerformanceViewedAction::id()) {
        const auto& viewed = static_cast<const PerformanceViewedAction&>(action);
        // Missing entries start at zero, so the first viewing of a pair stores 1.
        ++views_today_[viewed.group][viewed.name];
    }
}

// An empty stored list counts as not drawn yet, so a group that yielded nothing is tried again on
// the next call. The list holds names and not record pointers, which lets it outlive a rebuild of
// the records.
const std::vector<std::string>& SVPerformancesSceneObject::todays_performances(const std::string& group)
{
    std::vector<std::string>& list = todays_lists_[group];
    if (!list.empty())
        return list;
    std::map<std::string, Bucket> buckets;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i) {
        const PerformanceDataProp* record = item_at(group, i);
        if (!record)
            continue;
        Bucket& bucket = buckets[record->sub_group];
        bucket.records.push_back(record);
        bucket.total += record->probability;
    }
    // The map walks the sub groups in name order, which fixes the order of the rand calls and of
    // the names in the list.
    for (auto& [sub_group, bucket] : buckets) {
        for (int draw = 0; draw < 3 && !bucket.records.empty(); ++draw) {
            // Weights are drawn in hundredths. With weights 1.0, 0.5 and 0.5 the total is 2.0,
            // range is 200 and r runs from 0.00 to 1.99; r = 1.20 passes the first record and
            // falls in the second's span from 1.0 to 1.5. The next draw then has total 1.5 and
            // range 150. A range of 0 skips rand, as the remainder by zero is undefined.
            const long range = std::lround(bucket.total * 100.0f);
            const float r = range > 0 ? static_cast<float>(platform::rand() % range) / 100.0f : 0.0f;
            float sum = 0.0f;
            for (auto it = bucket.records.begin(); it != bucket.records.end(); ++it) {
                const float weight = (*it)->probability;
                // The span is half open, so a record of weight 0 has an empty span and cannot be
                // taken.
                if (sum <= r && r < sum + weight) {
                    list.push_back((*it)->name);
                    bucket.total -= weight;
                    // Erasing makes the iterator invalid, so the loop has to end here; it also
                    // keeps a record from being drawn twice.
                    bucket.records.erase(it);
                    break;
                }
                sum += weight;
            }
        }
    }
    return list;
}

// The tables carry no names of their own here, so read must take them in this same order.
void SVPerformancesSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_count_table(stream, views_today_);
    write_todays_lists(stream);
}

void SVPerformancesSceneObject::read(orvel::io::IStream& stream)
{
    read_catalogue_header(stream, io_version);
    read_count_table(stream, views_today_);
    read_todays_lists(stream);
}

} // namespace orvel::kiln_game::sun_vale
