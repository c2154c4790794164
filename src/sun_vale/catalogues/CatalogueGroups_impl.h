/*
 * Rebuilds the two levels of a catalogue from list texts. A "groups" text reaches
 * on_groups_changed, which makes a holder per group and listens to its items list; that text
 * reaches on_items_changed, which makes and binds a record per item. Reads deliver at once, so one
 * listen_groups call builds the whole tree, and the holder must be opened first.
 */
#pragma once
// The template bodies of CatalogueGroups.
#include "orvel/ListText.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

template <class Record>
void CatalogueGroups<Record>::listen_groups(const std::string& items_key, const Binder& binder)
{
    // Stored before the read below, since that read already builds groups and uses both.
    items_key_ = items_key;
    binder_ = binder;
    if (!holder)
        return;
    // This updater captures `this`, so it relies on the catalogue being alive; the groups'
    // updaters hold only a weak pointer and a binder copy.
    holder->value("groups", "",
                  orvel::properties::make_property_value_updater<const std::string&>(
                      boost::function<void(const std::string&)>(
                          [this](const std::string& text) { on_groups_changed(text); })));
}

template <class Record> void CatalogueGroups<Record>::on_groups_changed(const std::string& text)
{
    group_names.clear();
    groups.clear();
    if (!holder)
        return;
    std::vector<std::string> names;
    orvel::split_list(names, text);
    for (const std::string& name : names) {
        auto group = boost::make_shared<Group>();
        group->name = name;
        group->holder = make_child_holder(*holder, name);
        const boost::weak_ptr<Group> weak = group;
        const Binder binder = binder_;
        group->holder->value(
            items_key_, "",
            orvel::properties::make_property_value_updater<const std::string&>(
                boost::function<void(const std::string&)>(
                    [weak, binder](const std::string& items) { on_items_changed(weak, items, binder); })));
        // Entered after its items were built, so a binder running in that first build does not yet
        // find this group in `groups`.
        groups[name] = group;
        group_names.push_back(name);
    }
}

template <class Record>
void CatalogueGroups<Record>::on_items_changed(const boost::weak_ptr<Group>& weak, const std::string& text,
                                               const Binder& binder)
{
    // The lock keeps the group alive for the whole rebuild, even if a binder's read drops it from
    // the catalogue.
    const boost::shared_ptr<Group> group = weak.lock();
    if (!group)
        return;
    group->items.clear();
    orvel::split_list(group->item_names, text);
    // A copy: a binder's read may deliver an edit that rebuilds this group.
    const std::vector<std::string> names = group->item_names;
    for (const std::string& name : names) {
        auto record = boost::make_shared<Record>();
        record->name = name;
        record->holder = make_child_holder(*group->holder, name);
        if (binder)
            binder(record, *group);
        // Stored only after binding, so a lookup never returns this record half bound.
        group->items[name] = record;
    }
}

template <class Record>
typename CatalogueGroups<Record>::RecordPtr CatalogueGroups<Record>::item_at(const std::string& group,
                                                                             unsigned index) const
{
    const auto found = groups.find(group);
    if (found == groups.end())
        return {};
    const Group& data = *found->second;
    // With 3 names, index 2 is the last valid one and 3 throws; an unknown group has already
    // returned null.
    if (index >= data.item_names.size())
        throw_invalid_subscript();
    const auto record = data.items.find(data.item_names[index]);
    return record == data.items.end() ? RecordPtr() : record->second;
}

} // namespace orvel::kiln_game::sun_vale
