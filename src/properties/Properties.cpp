/*
 * Gives a node its own properties, lets it find missing names in its parent nodes, and passes
 * changed values on. A change enters at on_property_value_change; propagate then tells the
 * listeners, relinks the parents if the property is a link, and goes down to the inheritors. A
 * link between nodes is stored at both ends as plain pointers, so adding, removing and destroying
 * must update both. Callbacks may alter the tables while they are being walked, so the notifying
 * code works on copies and looks entries up again. Changes to the properties or parents of a node
 * raise shape_ and are noted with PropertyManager.
 */
#include "properties/Properties.h"

#include <algorithm>
#include <utility>

#include "orvel/Profiler.h"
#include "properties/PropertiesLog.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdaterBase.h"

namespace orvel::properties {
namespace {

// Inheritance is acyclic, so depth is bounded by the number of nodes; the
// limit only guards the stack against a chain no file would make.
constexpr int kMaxDepth = 1000;

// Up to this many own properties are found by comparing names.
constexpr size_t kUnindexedProperties = 16;

bool still_listed(const Properties::UpdaterList* list, const Properties::Updater& updater)
{
    return list && std::find(list->begin(), list->end(), updater) != list->end();
}

} // namespace

// Kept apart and made on first use, so that a node without parents, inheritors or listeners holds
// one pointer.
struct Properties::Links
{
    // Each link is in two nodes: here and in the parent's `inheritors`. The pointers own nothing,
    // so both ends change together. A set orders by address, and that is also the order in which
    // lookup asks the parents.
    std::set<Properties*> parents;
    std::map<std::string, Properties*> parents_by_path;
    std::set<Properties*> inheritors;
    // One entry per name and holder, sorted by name and then holder (the
    // order listeners are told in). A node has few; in one block they keep
    // their room when their holders go and others come (a catalogue that is
    // rebuilt makes the same holders anew), where a tree allocated twice per
    // read and freed twice per holder.
    struct Listening
    {
        std::string name;
        PropertyHolder* holder;
        UpdaterList updaters;
    };
    std::vector<Listening> listeners;
    // By property name, then the holder inherited through, then the inheriting property.
    std::map<std::string, InheritedListeners> inherited_listeners;
};

const Properties::Links& Properties::links() const
{
    // Never destroyed: nodes held by static objects may ask during exit.
    static const Links* const none = new Links;
    return links_ ? *links_ : *none;
}

// For writers only. A reference got from links() before this made the tables still shows the
// shared empty ones, so take it anew afterwards.
Properties::Links& Properties::own_links()
{
    if (!links_)
        links_ = std::make_unique<Links>();
    return *links_;
}

const std::set<Properties*>& Properties::parents() const
{
    return links().parents;
}

const std::set<Properties*>& Properties::inheritors() const
{
    return links().inheritors;
}

namespace {

template <class Entries> auto name_range(Entries& entries, const std::string& name)
{
    auto first = std::lower_bound(entries.begin(), entries.end(), name,
                                  [](const auto& entry, const std::string& key) { return entry.name < key; });
    auto last = first;
    while (last != entries.end() && last->name == name)
        ++last;
    return std::make_pair(first, last);
}

// The first entry not before (name, holder).
template <class Entries>
auto entry_at(Entries& entries, const std::string& name, const PropertyHolder* holder)
{
    return std::lower_bound(
        entries.begin(), entries.end(), name, [holder](const auto& entry, const std::string& key) {
            const int order = entry.name.compare(key);
            // std::less orders pointers to unrelated objects, which a plain < need not do.
            return order < 0 || (order == 0 && std::less<const PropertyHolder*>()(entry.holder, holder));
        });
}

} // namespace

size_t Properties::listening_holders(const std::string& name) const
{
    const auto range = name_range(links().listeners, name);
    return size_t(range.second - range.first);
}

bool Properties::listens(const std::string& name, const PropertyHolder* holder) const
{
    const auto& entries = links().listeners;
    const auto at = entry_at(entries, name, holder);
    return at != entries.end() && at->holder == holder && at->name == name;
}

// The pointer goes into the vector's entries and is good only until the next one is added or
// removed.
const Properties::UpdaterList* Properties::listener_list(const std::string& name,
                                                         const PropertyHolder* holder) const
{
    const auto& entries = links().listeners;
    const auto at = entry_at(entries, name, holder);
    return at != entries.end() && at->holder == holder && at->name == name ? &at->updaters : nullptr;
}

const std::map<std::string, Properties::InheritedListeners>& Properties::inherited_listeners() const
{
    return links().inherited_listeners;
}

Properties::Properties(std::string name) : name_(std::move(name)) {}

Properties::~Properties()
{
    // Properties elsewhere that show values of this node fall back to their
    // own texts; the node's own properties forget it.
    if (links_) {
        PropertyManager::note_shape_change();
        Links& links = *links_;
        for (auto& [name, by_holder] : links.inherited_listeners)
            for (auto& [holder, by_property] : by_holder)
                for (auto& [inheriting, list] : by_property)
                    inheriting->forget_inheritance();
        links.inherited_listeners.clear();
        for (Properties* parent : links.parents)
            parent->own_links().inheritors.erase(this);
        // The inheritors lose this node under each spelling of its path, and their shape changes
        // too, as names they found through it may now be missing.
        for (Properties* inheritor : links.inheritors) {
            Links& theirs = inheritor->own_links();
            theirs.parents.erase(this);
            ++inheritor->shape_;
            for (auto it = theirs.parents_by_path.begin(); it != theirs.parents_by_path.end();)
                it = it->second == this ? theirs.parents_by_path.erase(it) : std::next(it);
        }
    }
    // The properties are shared and may outlive the node, so none may keep a pointer to it.
    for (const boost::shared_ptr<Property>& property : own_)
        property->set_owner(nullptr);
}

size_t Properties::find_own(const std::string& name) const
{
    if (own_index_) {
        auto found = own_index_->find(name);
        return found == own_index_->end() ? std::string::npos : found->second;
    }
    for (size_t i = 0; i < own_.size(); ++i)
        if (own_[i]->name() == name)
            return i;
    return std::string::npos;
}

// Positions behind a removed property shift down, so the index is built afresh: after removing
// number 3 of 20, those from 4 on have moved. Back at 16 or fewer it is dropped. Its keys are
// views, which count on a property's name staying in place while listed.
void Properties::index_names()
{
    if (own_.size() <= kUnindexedProperties) {
        own_index_.reset();
        return;
    }
    if (!own_index_)
        own_index_ = std::make_unique<std::unordered_map<std::string_view, size_t>>();
    own_index_->clear();
    for (size_t i = 0; i < own_.size(); ++i)
        own_index_->emplace(own_[i]->name(), i);
}

Property* Properties::property(const std::string& name) const
{
    return lookup(name, 0);
}

// An own property hides those of the parents; after that the search goes depth first, so a
// parent's whole ancestry is asked before the next parent.
Property* Properties::lookup(const std::string& name, int depth) const
{
    const size_t own = find_own(name);
    if (own != std::string::npos)
        return own_[own].get();
    const std::set<Properties*>& parents = links().parents;
    if (parents.empty() || depth > kMaxDepth)
        return nullptr;
    ProfileScope scope("Properties::property.inherited");
    for (Properties* parent : parents)
        if (Property* found = parent->lookup(name, depth + 1))
            return found;
    return nullptr;
}

Property* Properties::own_property(const std::string& name) const
{
    const size_t own = find_own(name);
    return own == std::string::npos ? nullptr : own_[own].get();
}

boost::shared_ptr<Property> Properties::shared_property(const std::string& name) const
{
    const size_t own = find_own(name);
    return own == std::string::npos ? boost::shared_ptr<Property>() : own_[own];
}

void Properties::add_property(const boost::shared_ptr<Property>& property)
{
    add_property(boost::shared_ptr<Property>(property));
}

void Properties::add_property(boost::shared_ptr<Property>&& property)
{
    // Names are unique within a node: a second property of the same name is ignored and the first
    // stays.
    if (!property || find_own(property->name()) != std::string::npos)
        return;
    Property* const added = property.get();
    own_.push_back(std::move(property));
    ++shape_;
    PropertyManager::note_shape_change();
    // An index that exists takes just the new position; the seventeenth property makes one for
    // all.
    if (own_index_)
        own_index_->emplace(added->name(), own_.size() - 1);
    else if (own_.size() > kUnindexedProperties)
        index_names();
    // By the time the manager tells its listeners, the property is listed, indexed and has its
    // owner.
    added->set_owner(this);
    if (manager_)
        manager_->fire_property_added(added);
}

void Properties::remove_property(const std::string& name)
{
    size_t found = find_own(name);
    if (found == std::string::npos)
        return;
    boost::shared_ptr<Property> keep = own_[found];
    ++shape_;
    PropertyManager::note_shape_change();
    // Told while the property is still listed and has its owner.
    if (manager_)
        manager_->fire_property_removed(keep.get());
    // A listener may have removed it meanwhile.
    found = find_own(name);
    // The same name could by now belong to another property, which has to stay.
    if (found != std::string::npos && own_[found] == keep) {
        own_.erase(own_.begin() + std::ptrdiff_t(found));
        index_names();
    }
    keep->set_owner(nullptr);
    if (links_) {
        // As in remove_holder_listeners, the updaters go after the erase.
        boost::container::small_vector<Updater, 16> dropped;
        const auto range = name_range(links_->listeners, name);
        for (auto it = range.first; it != range.second; ++it)
            for (Updater& updater : it->updaters)
                dropped.push_back(std::move(updater));
        links_->listeners.erase(range.first, range.second);
        // Properties of other nodes that showed this one's value keep their
        // own.
        auto inherited = links_->inherited_listeners.find(name);
        if (inherited != links_->inherited_listeners.end()) {
            InheritedListeners entries;
            // Taken out of the node first, so that forget_inheritance is called over a local table
            // and not over one that could change under the loop.
            entries.swap(inherited->second);
            links_->inherited_listeners.erase(inherited);
            for (auto& [holder, by_property] : entries)
                for (auto& [inheriting, list] : by_property)
                    if (inheriting->inherited_from() == keep.get())
                        inheriting->forget_inheritance();
        }
    }
    // Its own parent's table must forget it too.
    if (Property* from = keep->inherited_from()) {
        // The entry's key comes from the property, so it is read before forget_inheritance ends
        // the link.
        if (from->owner())
            from->owner()->remove_inherited_listener(name, keep->inheriting_through(), keep.get());
        keep->forget_inheritance();
    }
}

// Walks upwards with its own stack. `seen` keeps an ancestor reached by two routes from being
// searched twice. The node itself is not tested, so a caller that cares compares it separately.
bool Properties::inherits_from(const Properties* ancestor) const
{
    std::vector<const Properties*> stack(links().parents.begin(), links().parents.end());
    std::set<const Properties*> seen;
    while (!stack.empty()) {
        const Properties* at = stack.back();
        stack.pop_back();
        if (at == ancestor)
            return true;
        if (!seen.insert(at).second)
            continue;
        stack.insert(stack.end(), at->links().parents.begin(), at->links().parents.end());
    }
    return false;
}

Properties* Properties::add_inherited(const std::string& path)
{
    auto known = links().parents_by_path.find(path);
    if (known != links().parents_by_path.end())
        return known->second;
    if (!manager_)
        return nullptr;
    boost::shared_ptr<Properties> parent = manager_->find_properties(path);
    if (!parent)
        return nullptr;
    // If B inherits from A, letting A inherit from B would send lookup and propagate round in
    // circles up to the depth limit.
    if (parent.get() == this || parent->inherits_from(this)) {
        if (LogMessage m = properties_log().message(); m.stream)
            *m.stream << "Inheritance cycle refused: node " << name_ << " cannot inherit from " << path
                      << std::endl;
        return nullptr;
    }
    ++shape_;
    PropertyManager::note_shape_change();
    Links& links = own_links();
    // With a second spelling of a known parent the sets stay as they are and only the path is
    // added.
    links.parents.insert(parent.get());
    links.parents_by_path[path] = parent.get();
    parent->own_links().inheritors.insert(this);
    return parent.get();
}

Properties* Properties::remove_inherited(const std::string& path)
{
    if (!links_)
        return nullptr;
    auto known = links_->parents_by_path.find(path);
    if (known == links_->parents_by_path.end())
        return nullptr;
    Properties* parent = known->second;
    // Goes first, since unlink_parent looks at the spellings that remain. The parent is returned
    // even when one of them still holds the link.
    links_->parents_by_path.erase(known);
    unlink_parent(parent);
    return parent;
}

void Properties::unlink_parent(Properties* parent)
{
    // The same node may be known under a second spelling of its path.
    Links& links = own_links();
    for (auto& [path, node] : links.parents_by_path)
        if (node == parent)
            return;
    ++shape_;
    PropertyManager::note_shape_change();
    links.parents.erase(parent);
    parent->own_links().inheritors.erase(this);
}

void Properties::on_property_value_change(Property* property, const std::string& previous)
{
    propagate(property, previous, 0);
}

// The order is: listeners here, properties showing this value, parents if the property is a link,
// inheritors, manager. As the manager comes last, with C inheriting from B and B from A, a change
// in A is reported for C, then B, then A.
void Properties::propagate(Property* property, const std::string& previous, int depth)
{
    if (depth > kMaxDepth)
        return;
    ProfileScope scope("Properties::on_property_value_change");
    const std::string name = property->name();
    const std::string value = property->value();
    notify_listeners(name, value);
    notify_inherited(name, value);
    // A link's value is the path of a parent. Inheritors are passed the same property but fail the
    // owner test, so only the node that has the link changes its parents.
    if (property->is_link() && property->owner() == this && previous != value) {
        remove_inherited(previous);
        if (Properties* parent = add_inherited(value)) {
            std::vector<Property*> announced;
            announced.reserve(parent->own_.size());
            for (const boost::shared_ptr<Property>& own : parent->own_)
                announced.push_back(own.get());
            // The current value goes in as the previous one, which announces it without relinking:
            // a link among them sees no change. The call is made on the parent, so its own
            // listeners and its other inheritors are told as well.
            for (Property* own : announced)
                if (parent->own_property(own->name()) == own)
                    parent->propagate(own, own->value(), depth + 1);
        }
    }
    // A callback may unlink or destroy an inheritor. The copy keeps the loop going, and the test
    // against the live set comes before the pointer is used.
    const std::vector<Properties*> inheritors(links().inheritors.begin(), links().inheritors.end());
    for (Properties* inheritor : inheritors)
        if (links().inheritors.count(inheritor))
            inheritor->propagate(property, previous, depth + 1);
    if (manager_)
        manager_->fire_property_value_change(property);
}

void Properties::notify_listeners(const std::string& name, const std::string& value)
{
    const auto range = name_range(links().listeners, name);
    if (range.first == range.second)
        return;
    // Listeners may add or remove listeners (a holder destroyed in a
    // callback): walk copies and skip what is no longer registered.
    std::vector<PropertyHolder*> holders;
    for (auto it = range.first; it != range.second; ++it)
        holders.push_back(it->holder);
    for (PropertyHolder* holder : holders) {
        // Looked up again each time: a listener may have made the tables.
        const UpdaterList* now = listener_list(name, holder);
        if (!now)
            continue;
        const UpdaterList snapshot = *now;
        for (const Updater& updater : snapshot) {
            if (!updater || !still_listed(listener_list(name, holder), updater))
                continue;
            // A fresh text each time, so that whatever an updater does to it, the next one gets
            // the value as it was.
            std::string text = value;
            updater->update(text);
        }
    }
}

void Properties::notify_inherited(const std::string& name, const std::string& value)
{
    const std::map<std::string, InheritedListeners>& inherited = links().inherited_listeners;
    auto entry = inherited.find(name);
    if (entry == inherited.end())
        return;
    std::vector<std::pair<PropertyHolder*, Property*>> keys;
    for (auto& [holder, by_property] : entry->second)
        for (auto& [inheriting, list] : by_property)
            keys.emplace_back(holder, inheriting);
    for (auto& [holder, inheriting] : keys) {
        // Finds the list from the top each time, as any level may have been erased by a callback.
        // The structured bindings are copied into h and p, as C++17 lambdas cannot capture them.
        auto current = [&, h = holder, p = inheriting]() -> const UpdaterList* {
            auto by_name = links().inherited_listeners.find(name);
            if (by_name == links().inherited_listeners.end())
                return nullptr;
            auto by_holder = by_name->second.find(h);
            if (by_holder == by_name->second.end())
                return nullptr;
            auto by_property = by_holder->second.find(p);
            return by_property == by_holder->second.end() ? nullptr : &by_property->second;
        };
        const UpdaterList* now = current();
        if (!now)
            continue;
        const UpdaterList snapshot = *now;
        for (const Updater& updater : snapshot) {
            if (!updater || !still_listed(current(), updater))
                continue;
            std::string text = value;
            updater->update(text);
        }
    }
}

void Properties::set_transient()
{
    transient_ = true;
    if (manager_)
        manager_->set_changed();
}

void Properties::add_listener(const std::string& name, PropertyHolder* holder, const Updater& listener)
{
    add_listener(name, holder, Updater(listener));
}

void Properties::add_listener(const std::string& name, PropertyHolder* holder, Updater&& listener)
{
    std::vector<Links::Listening>& entries = own_links().listeners;
    auto at = entry_at(entries, name, holder);
    // Inserting at the place found keeps the order by name and holder. A holder already there gets
    // the updater at the end of its list; one added twice is told twice.
    if (at == entries.end() || at->holder != holder || at->name != name)
        at = entries.insert(at, Links::Listening{name, holder, {}});
    at->updaters.push_back(std::move(listener));
}

void Properties::remove_holder_listeners(PropertyHolder* holder)
{
    if (!links_)
        return;
    // The updaters go once the table is whole again: one that owns a holder
    // may end it, and that holder's listeners, as it goes.
    boost::container::small_vector<Updater, 16> dropped;
    std::vector<Links::Listening>& entries = links_->listeners;
    // Kept entries move forward over the removed ones and stay in order: of holders X, Y, X, Z, Y
    // and Z end up in front and the rest is cut off. The vector keeps its memory.
    auto kept = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->holder == holder) {
            for (Updater& updater : it->updaters)
                dropped.push_back(std::move(updater));
            continue;
        }
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    entries.erase(kept, entries.end());
}

void Properties::add_inherited_listener(const std::string& name, PropertyHolder* parent_holder,
                                        Property* inheriting, const Updater& listener)
{
    // The entry is made even for an empty updater, so that the inheriting property can be found
    // when this node or the holder goes.
    UpdaterList& list = own_links().inherited_listeners[name][parent_holder][inheriting];
    if (listener)
        list.push_back(listener);
}

void Properties::remove_inherited_listener(const std::string& name, PropertyHolder* parent_holder,
                                           Property* inheriting)
{
    if (!links_)
        return;
    std::map<std::string, InheritedListeners>& inherited = links_->inherited_listeners;
    auto by_name = inherited.find(name);
    if (by_name == inherited.end())
        return;
    auto by_holder = by_name->second.find(parent_holder);
    if (by_holder == by_name->second.end())
        return;
    // Levels left empty go too, from the inside out, so a name that is present has at least one
    // inheriting property.
    by_holder->second.erase(inheriting);
    if (by_holder->second.empty())
        by_name->second.erase(by_holder);
    if (by_name->second.empty())
        inherited.erase(by_name);
}

// Takes the holder's entries out for all names and hands back the properties, without changing
// them; what they show next is up to the caller. One that by now inherits through another holder
// is not returned.
std::vector<Property*> Properties::release_parent_holder(PropertyHolder* parent_holder)
{
    std::vector<Property*> released;
    if (!links_)
        return released;
    std::map<std::string, InheritedListeners>& inherited = links_->inherited_listeners;
    for (auto by_name = inherited.begin(); by_name != inherited.end();) {
        auto by_holder = by_name->second.find(parent_holder);
        if (by_holder != by_name->second.end()) {
            for (auto& [inheriting, list] : by_holder->second)
                if (inheriting->inheriting_through() == parent_holder)
                    released.push_back(inheriting);
            by_name->second.erase(by_holder);
        }
        by_name = by_name->second.empty() ? inherited.erase(by_name) : std::next(by_name);
    }
    return released;
}

} // namespace orvel::properties
