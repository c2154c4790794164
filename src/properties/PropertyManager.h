#pragma once
// The property system (orvel::properties): the engine's parameters as named
// texts in property nodes, one tree per property file. A manager owns the
// nodes of one file by path, knows the holders bound to them, loads the file
// and writes it back (the file format is the derived manager's), and tells
// its event listeners about every addition, removal and change. Objects read
// their values through property holders; the developer tools (property
// window, overlay) edit the live trees. Not for game state that must be
// saved with a game: property files are design data.
//
// Threads: the manager's registry, holder set and file are guarded by three
// re-entrant locks (file before registry or holders; the last two never held
// together). Nodes, properties and holders are not locked: reads, changes
// and propagation run on the caller's thread, in practice the main thread.

#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "windows.h"

namespace orvel::properties {

class Properties;
class Property;
class PropertyHolder;
class PropertyManagerEvents;

class PropertyManager
{
public:
    using Registry = std::map<std::string, boost::shared_ptr<Properties>>;

    PropertyManager();
    // Saves with the changed flag forced on; a derived manager that wants its
    // file written saves in its own destructor first.
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    // The file operations of a derived manager; empty here.
    virtual void load_file(const char* file);
    virtual void save_file(const char* file);

    boost::shared_ptr<Properties> find_properties(const std::string& path) const;
    // A new empty node of the path, added to the manager.
    boost::shared_ptr<Properties> create_properties(const std::string& path);
    // A node of another manager is moved here (removed there first).
    void add_properties(const boost::shared_ptr<Properties>& node);
    // Detaches the node's holders and unlinks it from parents and inheritors.
    void remove_properties(const std::string& path);
    // How many nodes every manager of the process has taken in so far: a
    // path a manager lacked stays missing while the count stands.
    static unsigned long long nodes_added();
    // How many times any node of the process gained or lost a property, a
    // parent or its manager, or any manager gained, lost or reloaded a node:
    // while the count stands, every (manager, path, name) resolves to the
    // same property it did, so values kept up to date by listeners are
    // still what a new read would answer.
    static unsigned long long shape_changes();
    static void note_shape_change();
    // How many times any manager gained, lost or reloaded a node, or went:
    // while the count stands, every (manager, path) names the node it did.
    static unsigned long long node_changes();

    // Empties the registry and builds it from the file; not a change.
    void load(const std::string& file);
    // Writes the file when it changed, has a name and the manager is open.
    void save();
    // For good: the file is never written again and no handle is kept.
    void close();
    bool is_closed() const { return closed_; }
    void set_changed() { changed_ = true; }
    bool is_changed() const { return changed_; }
    const std::string& file_name() const { return file_name_; }

    void add_listener(PropertyManagerEvents* listener);
    void remove_listener(PropertyManagerEvents* listener);

    void register_holder(PropertyHolder* holder);
    void unregister_holder(PropertyHolder* holder);

    void fire_property_added(Property* property);
    void fire_property_removed(Property* property);
    void fire_property_value_change(Property* property);

    // A copy, so that callers may change the manager while they walk it.
    Registry registry() const;
    const Registry& registry_unlocked() const { return registry_; }
    std::set<PropertyHolder*> holders() const;
    std::recursive_mutex& file_lock() { return file_lock_; }

private:
    template <class Hook> void fire(Hook hook);
    void open_handle();
    void close_handle();

    Registry registry_;
    // The entry add_properties made or found last, end() when there is none:
    // a file's nodes that do not sort after all others mostly sort right
    // after the one added before them ("list10" after "list1"). Reset by
    // every erase and swap of the registry.
    Registry::iterator last_added_ = registry_.end();
    bool changed_ = false;
    bool closed_ = false;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string file_name_;
    std::set<PropertyManagerEvents*> listeners_;
    // The registered holders, linked through the holders themselves: a
    // catalogue registers and drops thousands of them at once, and a tree
    // allocated and balanced once for each. Newest first.
    PropertyHolder* first_holder_ = nullptr;
    // Every registered holder, the list walked with the holders' lock held.
    template <class Fn> void each_holder(Fn fn) const;
    mutable std::recursive_mutex file_lock_;
    mutable std::recursive_mutex registry_lock_;
    mutable std::recursive_mutex holders_lock_;
};

} // namespace orvel::properties
