#pragma once
// The two-level form the town's catalogues share: an ordered "groups" list
// read from the catalogue's property node, one node per group holding the
// group's items list, and one node per item whose properties a catalogue's
// binder ties to the fields of the item's record. Every level follows its
// property: an edit of "groups" rebuilds all groups, an edit of a group's
// items list rebuilds that group, and an edit of a bound field lands in the
// live record.
//
// Records are shared: lookups hand out shared pointers, so a record an
// earlier caller kept stays alive (with its old values) after an edit has
// replaced it in the catalogue. A rebuild never frees a record under its
// holder. The updaters of a group and of a record hold them weakly and do
// nothing once they are gone; no updater refers to the catalogue object, so
// a record kept past its catalogue is safe.
//
// A repeated group name stands twice in group_names and once in groups (the
// later group); a repeated item name stands twice in item_names and once in
// items (the later record). Main thread only.
#include "properties/KilnPropertyHolder.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

using HolderPtr = boost::shared_ptr<orvel::kiln::KilnPropertyHolder>;

// The node path of a holder (KilnPropertyHolder::name gives the manager id).
std::string holder_path(const orvel::kiln::KilnPropertyHolder& holder);
// A holder at the path in the manager of `parent`.
HolderPtr make_child_holder(const orvel::kiln::KilnPropertyHolder& parent, const std::string& child);

template <class Record> struct CatalogueGroup
{
    // The group's own name (the spells catalogue's records read it).
    std::string name;
    std::vector<std::string> item_names;
    std::map<std::string, boost::shared_ptr<Record>> items;
    HolderPtr holder;
};

template <class Record> class CatalogueGroups
{
public:
    using Group = CatalogueGroup<Record>;
    using RecordPtr = boost::shared_ptr<Record>;
    // Binds the fields of a new record whose name and holder are set. It is
    // copied into every group's updater, so it must not refer to the
    // catalogue object.
    using Binder = boost::function<void(const RecordPtr& record, const Group& group)>;

    CatalogueGroups() = default;
    CatalogueGroups(const CatalogueGroups&) = delete;
    CatalogueGroups& operator=(const CatalogueGroups&) = delete;

    // Makes the catalogue holder (path and manager id).
    void open(const std::string& path, const std::string& manager_id)
    {
        holder = boost::shared_ptr<orvel::kiln::KilnPropertyHolder>(
            new orvel::kiln::KilnPropertyHolder(path, manager_id));
    }
    // Registers "groups" on the catalogue holder; the current list is built at
    // once. `items_key` names each group's items list.
    void listen_groups(const std::string& items_key, const Binder& binder);
    // Empties the groups, then drops the holder.
    void close()
    {
        group_names.clear();
        groups.clear();
        holder.reset();
    }

    RecordPtr find_item(const std::string& group, const std::string& item) const
    {
        const auto found = groups.find(group);
        if (found == groups.end())
            return {};
        const auto record = found->second->items.find(item);
        return record == found->second->items.end() ? RecordPtr() : record->second;
    }
    unsigned group_item_count(const std::string& group) const
    {
        const auto found = groups.find(group);
        return found == groups.end() ? 0u : static_cast<unsigned>(found->second->item_names.size());
    }
    // Throws std::out_of_range ("invalid vector<T> subscript") for an index
    // not below the count of a group that exists.
    RecordPtr item_at(const std::string& group, unsigned index) const;

    std::vector<std::string> group_names;
    std::map<std::string, boost::shared_ptr<Group>> groups;
    HolderPtr holder;

private:
    void on_groups_changed(const std::string& text);
    static void on_items_changed(const boost::weak_ptr<Group>& group, const std::string& text,
                                 const Binder& binder);

    std::string items_key_;
    Binder binder_;
};

// Throws std::out_of_range with the text the catalogues' callers expect.
[[noreturn]] void throw_invalid_subscript();

} // namespace orvel::kiln_game::sun_vale

#include "sun_vale/catalogues/CatalogueGroups_impl.h"
