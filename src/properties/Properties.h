#pragma once
// orvel::properties::Properties: the property node of one path, owned by a
// property manager's registry. It keeps its properties by name and in the
// order they were added, the nodes it inherits from (a name it lacks is
// looked up in them) and the listeners of its properties. A change of a value
// reaches, in order: the node's listeners of that name, the listeners of the
// properties that show the value through a parent holder, a new parent named
// by a link property, every node that inherits from this one, and the
// manager's event listeners. Main thread only; nothing is locked.
//
// Inheritance never forms a cycle: a parent that would make a node its own
// ancestor is refused and the node is named on the "properties" log.

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvel::properties {

class Property;
class PropertyHolder;
class PropertyManager;
class PropertyValueUpdaterBase;

class Properties
{
public:
    using Updater = boost::shared_ptr<PropertyValueUpdaterBase>;
    using UpdaterList = std::vector<Updater>;
    using HolderListeners = std::map<PropertyHolder*, UpdaterList>;
    using InheritingListeners = std::map<Property*, UpdaterList>;
    using InheritedListeners = std::map<PropertyHolder*, InheritingListeners>;

    explicit Properties(std::string name);
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    const std::string& name() const { return name_; }
    PropertyManager* manager() const { return manager_; }
    void set_manager(PropertyManager* manager) { manager_ = manager; }
    const std::string& kind() const { return kind_; }
    void set_kind(const std::string& kind) { kind_ = kind; }

    // The node's own property of the name, else the first found depth-first
    // through the parents; null when none.
    Property* property(const std::string& name) const;
    // Without looking at the parents.
    Property* own_property(const std::string& name) const;
    boost::shared_ptr<Property> shared_property(const std::string& name) const;
    // Adds a property of a name the node does not hold yet (one of a name it
    // holds is ignored) and tells the manager.
    void add_property(const boost::shared_ptr<Property>& property);
    // Tells the manager, drops the property and every listener of its name.
    void remove_property(const std::string& name);
    const std::vector<Property*>& properties_in_order() const { return order_; }

    // The parent node of the path (found in the manager), or null when the
    // manager has none or it would close a cycle.
    Properties* add_inherited(const std::string& path);
    // The parent dropped, or null when the path was not a parent.
    Properties* remove_inherited(const std::string& path);
    const std::set<Properties*>& parents() const;
    const std::set<Properties*>& inheritors() const;
    bool inherits_from(const Properties* ancestor) const;

    // The propagation step of a change of the property (see the header).
    void on_property_value_change(Property* property, const std::string& previous);

    // Sets the node's transient flag for good and marks the manager changed.
    void set_transient();
    bool is_transient() const { return transient_; }

    // Listener tables, kept by the holders.
    void add_listener(const std::string& name, PropertyHolder* holder, const Updater& listener);
    void remove_holder_listeners(PropertyHolder* holder);
    void add_inherited_listener(const std::string& name, PropertyHolder* parent_holder, Property* inheriting,
                                const Updater& listener);
    void remove_inherited_listener(const std::string& name, PropertyHolder* parent_holder,
                                   Property* inheriting);
    // Erases every entry made through the parent holder and answers the
    // inheriting properties those entries named.
    std::vector<Property*> release_parent_holder(PropertyHolder* parent_holder);
    const std::map<std::string, HolderListeners>& listeners() const;
    const std::map<std::string, InheritedListeners>& inherited_listeners() const;

private:
    // The position of the own property of the name in own_, or npos.
    size_t find_own(const std::string& name) const;
    void index_names();
    Property* lookup(const std::string& name, int depth) const;
    void propagate(Property* property, const std::string& previous, int depth);
    void notify_listeners(const std::string& name, const std::string& value);
    void notify_inherited(const std::string& name, const std::string& value);
    void unlink_parent(Properties* parent);

    std::string name_;
    std::string kind_;
    PropertyManager* manager_ = nullptr;
    bool transient_ = false;
    // The node's own properties in the order added: a node holds a handful,
    // found by comparing names, in one block instead of an allocation each.
    // A node with many has an index by name as well (views of the
    // properties' own names, which never change).
    std::vector<boost::shared_ptr<Property>> own_;
    std::unique_ptr<std::unordered_map<std::string_view, size_t>> own_index_;
    // The same properties as own_, in the same order, for callers that walk
    // them: one block, not a list cell each.
    std::vector<Property*> order_;
    // Inheritance and listener tables: most nodes of a file have none, so
    // they are made at the first entry (a file's nodes are many).
    struct Links;
    // The tables to read: empty ones when none were made.
    const Links& links() const;
    // The tables to change, made when missing.
    Links& own_links();
    std::unique_ptr<Links> links_;
};

} // namespace orvel::properties
