/*
 * Answers look-ups over the performance groups and stores the day's programmes to a stream and
 * back. A look-up goes from the group name to its group, then by name to the record map or by
 * index through the ordered name list. The record pointers handed out are owned by those maps, so
 * callers must not keep them past deactivation, which empties the maps.
 */
#include "sun_vale/catalogues/PerformancesSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

namespace orvel::kiln_game::sun_vale {

PerformancesSceneObject::~PerformancesSceneObject() = default;

void PerformancesSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    group_names_.clear();
    groups_.clear();
    holder_.reset();
}

const std::string& PerformancesSceneObject::group_name(unsigned index) const
{
    if (index >= group_names_.size())
        throw_invalid_subscript();
    return group_names_[index];
}

unsigned PerformancesSceneObject::group_item_count(const std::string& group) const
{
    const auto found = groups_.find(group);
    return found == groups_.end() ? 0u : static_cast<unsigned>(found->second->item_names.size());
}

const PerformancesSceneObject::PerformanceRecord*
PerformancesSceneObject::find_item(const std::string& group, const std::string& name) const
{
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return nullptr;
    const auto record = found->second->items.find(name);
    return record == found->second->items.end() ? nullptr : record->second.get();
}

const PerformancesSceneObject::PerformanceRecord* PerformancesSceneObject::item_at(const std::string& group,
                                                                                   unsigned index) const
{
    const auto found = groups_.find(group);
    // An unknown group gives null whatever the index; only a known group with an index past its
    // list throws.
    if (found == groups_.end())
        return nullptr;
    if (index >= found->second->item_names.size())
        throw_invalid_subscript();
    const auto record = found->second->items.find(found->second->item_names[index]);
    return record == found->second->items.end() ? nullptr : record->second.get();
}

unsigned PerformancesSceneObject::view_count(const std::string& group, const std::string& name) const
{
    const auto found = views_today_.find(group);
    // A pair missing at either level counts as unseen, and the search adds no entry to the table.
    if (found == views_today_.end())
        return 0;
    const auto entry = found->second.find(name);
    return entry == found->second.end() ? 0u : static_cast<unsigned>(entry->second);
}

void PerformancesSceneObject::write_todays_lists(orvel::io::OStream& stream) const
{
    stream.write_count(todays_lists_.size());
    for (const auto& [group, list] : todays_lists_) {
        if (!stream.good())
            return;
        stream.write_string(group);
        orvel::io::write_strings(stream, list);
    }
}

void PerformancesSceneObject::read_todays_lists(orvel::io::IStream& stream)
{
    todays_lists_.clear();
    // A failed stream gives a count of 0, so the lists stay empty.
    const std::int32_t count = stream.good() ? read_bounded_count(stream, 8) : 0;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string group;
        stream.read_string(group);
        std::vector<std::string> list;
        if (stream.good())
            read_name_list(stream, list);
        // A group is stored only after both its name and its list were read: a failure inside the
        // third group leaves the first two.
        if (!stream.good())
            return;
        todays_lists_[group] = std::move(list);
    }
}

} // namespace orvel::kiln_game::sun_vale
