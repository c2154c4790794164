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

#include <boost/container/small_vector.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <iterator>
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
    // Most holders listen to a name once: the one listener sits in the entry.
    using UpdaterList = boost::container::small_vector<Updater, 1>;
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
    // The same, taking the caller's reference over (a file's load hands
    // over each property it made without touching its count twice).
    void add_property(boost::shared_ptr<Property>&& property);
    // Tells the manager, drops the property and every listener of its name.
    void remove_property(const std::string& name);

    // The own properties in the order added, as plain pointers: a view of
    // the node's own list (no copy), valid until a property is added or
    // removed.
    class InOrder
    {
    public:
        using Own = boost::container::small_vector<boost::shared_ptr<Property>, 4>;
        class iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Property*;
            using difference_type = std::ptrdiff_t;
            using pointer = Property* const*;
            using reference = Property*;

            iterator() = default;
            explicit iterator(Own::const_iterator at) : at_(at) {}
            Property* operator*() const { return at_->get(); }
            iterator& operator++()
            {
                ++at_;
                return *this;
            }
            iterator operator++(int)
            {
                iterator before = *this;
                ++at_;
                return before;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }
            bool operator!=(const iterator& other) const { return at_ != other.at_; }

        private:
            Own::const_iterator at_;
        };

        explicit InOrder(const Own& own) : own_(&own) {}
        iterator begin() const { return iterator(own_->begin()); }
        iterator end() const { return iterator(own_->end()); }
        size_t size() const { return own_->size(); }
        bool empty() const { return own_->empty(); }
        Property* operator[](size_t i) const { return (*own_)[i].get(); }
        Property* front() const { return own_->front().get(); }
        Property* back() const { return own_->back().get(); }

    private:
        const Own* own_;
    };
    InOrder properties_in_order() const { return InOrder(own_); }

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

    // How many times the node gained or lost an own property or a parent:
    // while it stands and the node has no parent, every name resolves in it
    // as it did.
    unsigned long long shape() const { return shape_; }

    // Sets the node's transient flag for good and marks the manager changed.
    void set_transient();
    bool is_transient() const { return transient_; }

    // Listener tables, kept by the holders.
    void add_listener(const std::string& name, PropertyHolder* holder, const Updater& listener);
    void add_listener(const std::string& name, PropertyHolder* holder, Updater&& listener);
    void remove_holder_listeners(PropertyHolder* holder);
    void add_inherited_listener(const std::string& name, PropertyHolder* parent_holder, Property* inheriting,
                                const Updater& listener);
    void remove_inherited_listener(const std::string& name, PropertyHolder* parent_holder,
                                   Property* inheriting);
    // Erases every entry made through the parent holder and answers the
    // inheriting properties those entries named.
    std::vector<Property*> release_parent_holder(PropertyHolder* parent_holder);
    // How many holders listen to the name; whether the holder does.
    size_t listening_holders(const std::string& name) const;
    bool listens(const std::string& name, const PropertyHolder* holder) const;
    const std::map<std::string, InheritedListeners>& inherited_listeners() const;

private:
    // The position of the own property of the name in own_, or npos.
    size_t find_own(const std::string& name) const;
    void index_names();
    Property* lookup(const std::string& name, int depth) const;
    void propagate(Property* property, const std::string& previous, int depth);
    void notify_listeners(const std::string& name, const std::string& value);
    // The holder's listeners of the name, null when it has none.
    const UpdaterList* listener_list(const std::string& name, const PropertyHolder* holder) const;
    void notify_inherited(const std::string& name, const std::string& value);
    void unlink_parent(Properties* parent);

    std::string name_;
    std::string kind_;
    PropertyManager* manager_ = nullptr;
    bool transient_ = false;
    unsigned long long shape_ = 0;
    // The node's own properties in the order added: a node holds a handful,
    // found by comparing names, inside the node up to four and in one block
    // beyond, instead of an allocation each; callers walk the same list as
    // plain pointers (InOrder). A node with many has an index by name as
    // well (views of the properties' own names, which never change).
    InOrder::Own own_;
    std::unique_ptr<std::unordered_map<std::string_view, size_t>> own_index_;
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
