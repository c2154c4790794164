/*
 * Keeps the nodes of one property file by path, the list of holders that read them and the
 * listeners told of changes. Adding, removing or loading nodes changes the registry under its lock
 * first, then releases that lock before holders and listeners hear of it. Counters shared by the
 * whole process go up with these changes, so that cached lookups can tell when they are stale. The
 * file's handle stays open between loads and saves, and both close it before they touch the file
 * and open it again afterwards unless the manager is closed.
 */
#include "properties/PropertyManager.h"

#include <atomic>
#include <vector>

#include "orvel/Profiler.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManagerEvents.h"

namespace orvel::properties {
namespace {

std::atomic<unsigned long long> nodes_added_count{0};
std::atomic<unsigned long long> shape_change_count{0};
std::atomic<unsigned long long> node_change_count{0};

// A node came, went or was replaced: names may resolve elsewhere too.
void note_node_change()
{
    // A node change also counts as a shape change, so a cache that watches only shape_changes()
    // misses none of them.
    node_change_count.fetch_add(1, std::memory_order_acq_rel);
    PropertyManager::note_shape_change();
}

} // namespace

// The next link is read after fn returns, so fn must not unregister the holder it is given: that
// clears the link and would end the walk early. The lock stays held while fn runs.
template <class Fn> void PropertyManager::each_holder(Fn fn) const
{
    std::lock_guard<std::recursive_mutex> guard(holders_lock_);
    for (PropertyHolder* holder = first_holder_; holder; holder = holder->registered_next_)
        fn(holder);
}

unsigned long long PropertyManager::nodes_added()
{
    return nodes_added_count.load(std::memory_order_acquire);
}

unsigned long long PropertyManager::shape_changes()
{
    return shape_change_count.load(std::memory_order_acquire);
}

void PropertyManager::note_shape_change()
{
    shape_change_count.fetch_add(1, std::memory_order_acq_rel);
    count_property_change();
}

unsigned long long PropertyManager::node_changes()
{
    return node_change_count.load(std::memory_order_acquire);
}

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager()
{
    // Forcing the flag gets save() past its unchanged test, but in this destructor the virtual
    // call reaches the empty save_file() above, never a derived one.
    changed_ = true;
    save();
    // save() may have opened the handle again, so it is closed after it.
    close_handle();
    // Holders that outlive the manager answer their defaults from now on.
    std::vector<PropertyHolder*> holders;
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock_);
        // The next holder is read before the links are cleared. The holders are also copied out,
        // so that forget_manager() runs with the lock released and on holders that are no longer
        // listed.
        for (PropertyHolder* holder = first_holder_; holder;) {
            PropertyHolder* next = holder->registered_next_;
            holder->registered_in_ = nullptr;
            holder->registered_previous_ = holder->registered_next_ = nullptr;
            holders.push_back(holder);
            holder = next;
        }
        first_holder_ = nullptr;
    }
    for (PropertyHolder* holder : holders)
        holder->forget_manager();
    note_node_change();
    std::lock_guard<std::recursive_mutex> guard(registry_lock_);
    // One walk: each node is let go as soon as it no longer names this
    // manager (a node's destruction touches no manager), so that a large
    // registry's nodes are visited once, not once here and again when the
    // map is cleared.
    for (auto& [path, node] : registry_) {
        // Others may still share the node, so it must not keep a pointer to a manager that is
        // gone.
        if (node->manager() == this)
            node->set_manager(nullptr);
        node.reset();
    }
    last_added_ = registry_.end();
    registry_.clear();
}

void PropertyManager::load_file(const char*) {}

void PropertyManager::save_file(const char*) {}

boost::shared_ptr<Properties> PropertyManager::find_properties(const std::string& path) const
{
    std::lock_guard<std::recursive_mutex> guard(registry_lock_);
    auto found = registry_.find(path);
    return found == registry_.end() ? boost::shared_ptr<Properties>() : found->second;
}

boost::shared_ptr<Properties> PropertyManager::create_properties(const std::string& path)
{
    boost::shared_ptr<Properties> node(new Properties(path));
    add_properties(node);
    return node;
}

void PropertyManager::add_properties(const boost::shared_ptr<Properties>& node)
{
    if (!node)
        return;
    std::lock_guard<std::recursive_mutex> guard(file_lock_);
    // This also runs when the node already belongs to this manager: it is taken out first, which
    // detaches its holders and cuts its links, and then added anew.
    if (PropertyManager* other = node->manager())
        other->remove_properties(node->name());
    {
        std::lock_guard<std::recursive_mutex> registry_guard(registry_lock_);
        // A file's nodes come mostly in the registry's order: a path after
        // the last one goes in at the end, one right after the node added
        // before goes there, both without a search. A path already there
        // gets the new node.
        const std::string& path = node->name();
        // The hint only saves time; a wrong one costs a search, not the order. With "list1" added
        // last and "z" the greatest path, "list10" is not after "z", so the hint is the place
        // right after "list1", where it belongs.
        auto hint = registry_.end();
        if (last_added_ != registry_.end() && !(registry_.rbegin()->first < path))
            hint = std::next(last_added_);
        auto it = registry_.emplace_hint(hint, path, node);
        // emplace_hint() leaves an existing entry of the same path untouched, so the new node has
        // to be assigned to it.
        if (it->second != node)
            it->second = node;
        last_added_ = it;
        // Counted before the registry lock is released, so another thread cannot find the new node
        // through find_properties() while the counts still show the old state.
        nodes_added_count.fetch_add(1, std::memory_order_acq_rel);
        note_node_change();
    }
    node->set_manager(this);
    changed_ = true;
    fire([&](PropertyManagerEvents* listener) { listener->on_properties_added(node.get()); });
}

void PropertyManager::remove_properties(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(file_lock_);
    boost::shared_ptr<Properties> node;
    {
        std::lock_guard<std::recursive_mutex> registry_guard(registry_lock_);
        auto found = registry_.find(path);
        if (found == registry_.end())
            return;
        // This pointer keeps the node alive while it is taken apart below. The entry goes first,
        // so a hook that looks the path up no longer finds it.
        node = found->second;
        registry_.erase(found);
        last_added_ = registry_.end();
        note_node_change();
    }
    fire([&](PropertyManagerEvents* listener) { listener->on_properties_removed(node.get()); });
    {
        each_holder([&](PropertyHolder* holder) {
            if (holder->properties() == node.get())
                holder->detach();
        });
    }
    // The first inheritor is fetched afresh on each pass, since a removal changes the set being
    // walked.
    while (!node->inheritors().empty()) {
        Properties* inheritor = *node->inheritors().begin();
        if (!inheritor->remove_inherited(path)) {
            // Known under another spelling: drop every path naming the node.
            std::vector<std::string> paths;
            // The names are collected before anything is removed, because removing a parent
            // changes the list this loop walks.
            for (Properties* parent : inheritor->parents())
                if (parent == node.get())
                    paths.push_back(parent->name());
            bool removed = false;
            // The call stands before the "||" so that it runs for every path, also after one has
            // succeeded.
            for (const std::string& other : paths)
                removed = inheritor->remove_inherited(other) || removed;
            // With nothing removed the same inheritor would come up again and the loop would never
            // end.
            if (!removed)
                break;
        }
    }
    while (!node->parents().empty()) {
        Properties* parent = *node->parents().begin();
        if (!node->remove_inherited(parent->name()))
            break;
    }
    // The manager is cleared last, so the removal hook and the unlinking above still see the node
    // as belonging here.
    node->set_manager(nullptr);
    changed_ = true;
}

void PropertyManager::load(const std::string& file)
{
    ProfileScope scope("PropertyManager::load");
    std::lock_guard<std::recursive_mutex> guard(file_lock_);
    close_handle();
    file_name_ = file;
    Registry previous;
    {
        std::lock_guard<std::recursive_mutex> registry_guard(registry_lock_);
        // The old nodes move to a local map and stay alive until their holders are detached. The
        // remembered iterator would follow its entry into that map, so it is reset.
        previous.swap(registry_);
        last_added_ = registry_.end();
        note_node_change();
    }
    // A null manager is the mark by which the walk below recognises the holders to detach, so this
    // must come first.
    for (auto& [path, node] : previous)
        if (node->manager() == this)
            node->set_manager(nullptr);
    // Holders of the nodes that go answer their defaults from now on.
    {
        each_holder([](PropertyHolder* holder) {
            if (holder->properties() && !holder->properties()->manager())
                holder->detach();
        });
    }
    previous.clear();
    load_file(file.c_str());
    // Adding nodes sets the flag, so it is cleared once the file is read; otherwise the next
    // save() would write back an unchanged file.
    changed_ = false;
    if (!closed_)
        open_handle();
}

void PropertyManager::save()
{
    ProfileScope scope("PropertyManager::save");
    const bool was_changed = changed_;
    // Cleared before the write, so a change made while the file is being saved sets it again and
    // is kept for the next save. The flag is cleared even when the test below returns early.
    changed_ = false;
    if (closed_ || !was_changed || file_name_.empty())
        return;
    std::lock_guard<std::recursive_mutex> guard(file_lock_);
    close_handle();
    save_file(file_name_.c_str());
    if (!closed_)
        open_handle();
}

void PropertyManager::close()
{
    closed_ = true;
    close_handle();
}

void PropertyManager::open_handle()
{
    if (file_name_.empty())
        return;
    // Sharing for reading only means that nobody can open the file for writing while the handle is
    // held, this program included; hence save() closes it first. A failed open gives
    // INVALID_HANDLE_VALUE, which close_handle() skips.
    handle_ = CreateFileA(file_name_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
}

void PropertyManager::close_handle()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

void PropertyManager::add_listener(PropertyManagerEvents* listener)
{
    if (listener)
        listeners_.insert(listener);
}

void PropertyManager::remove_listener(PropertyManagerEvents* listener)
{
    listeners_.erase(listener);
}

template <class Hook> void PropertyManager::fire(Hook hook)
{
    // A listener may remove itself or another one from inside its hook.
    const std::vector<PropertyManagerEvents*> listeners(listeners_.begin(), listeners_.end());
    // The walk uses the copy, and the live set is asked before each call, so a listener removed
    // meanwhile is skipped. One added from inside a hook first hears the next event.
    for (PropertyManagerEvents* listener : listeners)
        if (listeners_.count(listener))
            hook(listener);
}

void PropertyManager::register_holder(PropertyHolder* holder)
{
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock_);
        // Registered twice, a holder is listed once.
        if (holder->registered_in_ != this) {
            // A holder has only one pair of links, so it must leave the other manager's list
            // before it joins this one.
            if (holder->registered_in_)
                holder->registered_in_->unregister_holder(holder);
            holder->registered_in_ = this;
            holder->registered_previous_ = nullptr;
            holder->registered_next_ = first_holder_;
            if (first_holder_)
                first_holder_->registered_previous_ = holder;
            first_holder_ = holder;
        }
    }
    // Fired with the holders' lock released, and also for a holder that was already listed.
    fire([&](PropertyManagerEvents* listener) { listener->on_holder_added(holder); });
}

void PropertyManager::unregister_holder(PropertyHolder* holder)
{
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock_);
        if (holder->registered_in_ == this) {
            // In a list C, B, A, dropping B joins C to A; dropping C, which has no previous
            // holder, makes B the first.
            if (holder->registered_previous_)
                holder->registered_previous_->registered_next_ = holder->registered_next_;
            else
                first_holder_ = holder->registered_next_;
            if (holder->registered_next_)
                holder->registered_next_->registered_previous_ = holder->registered_previous_;
            holder->registered_in_ = nullptr;
            holder->registered_previous_ = holder->registered_next_ = nullptr;
        }
    }
    fire([&](PropertyManagerEvents* listener) { listener->on_holder_removed(holder); });
}

void PropertyManager::fire_property_added(Property* property)
{
    fire([&](PropertyManagerEvents* listener) { listener->on_property_added(property); });
    changed_ = true;
}

void PropertyManager::fire_property_removed(Property* property)
{
    fire([&](PropertyManagerEvents* listener) { listener->on_property_removed(property); });
    changed_ = true;
}

void PropertyManager::fire_property_value_change(Property* property)
{
    fire([&](PropertyManagerEvents* listener) { listener->on_property_value_change(property); });
    changed_ = true;
}

// The copy shares ownership, so its nodes stay alive even if the manager removes them during the
// caller's walk.
PropertyManager::Registry PropertyManager::registry() const
{
    std::lock_guard<std::recursive_mutex> guard(registry_lock_);
    return registry_;
}

std::set<PropertyHolder*> PropertyManager::holders() const
{
    std::set<PropertyHolder*> holders;
    each_holder([&](PropertyHolder* holder) { holders.insert(holder); });
    return holders;
}

} // namespace orvel::properties
