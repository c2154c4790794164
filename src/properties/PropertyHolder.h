#pragma once
// orvel::properties::PropertyHolder: the handle through which an object reads
// its parameters from the node of one path in one property manager. A read
// never fails: a name the node lacks is created with the caller's default
// (so that the file comes to hold every parameter the program asked for). A
// read may pass a listener, told the value at once and on every later
// change. A holder may have a parent holder whose values its missing names
// follow, and sub-holders over nodes named by link properties. When the
// manager removes the node the holder is detached for good and answers its
// defaults. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::properties {

class Properties;
class Property;
class PropertyManager;
class PropertyValueUpdaterBase;

class PropertyHolder
{
public:
    using Updater = boost::shared_ptr<PropertyValueUpdaterBase>;

    // Bound to the manager's node of the path, made empty when missing.
    PropertyHolder(PropertyManager* manager, const std::string& path);
    // A sub-holder over a node, made by (and listening through) its owner.
    PropertyHolder(PropertyManager* manager, PropertyHolder* owner,
                   const boost::shared_ptr<Properties>& node);
    virtual ~PropertyHolder();
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;

    virtual std::string value(const std::string& name, const std::string& default_value,
                              const Updater& listener = Updater());
    // Typed reads over value(): "true" is true; numbers are written and read
    // in the C locale (a text that is no number gives 0).
    bool bool_value(const std::string& name, bool default_value, const Updater& listener = Updater());
    int int_value(const std::string& name, int default_value, const Updater& listener = Updater());
    float float_value(const std::string& name, float default_value, const Updater& listener = Updater());

    // The node named by the link property (read with the default), which the
    // holder's node now inherits from; null when there is none.
    Properties* follow_link(const std::string& name, const std::string& default_value);
    // As follow_link, creating the named node when it does not exist.
    Properties* linked_properties(const std::string& name, const std::string& default_value);

    // The node's path; empty when detached.
    std::string name() const;
    Properties* properties() const { return node_.get(); }
    PropertyManager* manager() const { return manager_; }
    PropertyHolder* owner() const { return owner_; }
    const boost::shared_ptr<PropertyHolder>& parent() const { return parent_; }
    void set_kind(const std::string& kind);
    void set_parent(const boost::shared_ptr<PropertyHolder>& parent) { parent_ = parent; }

    // The manager's side: the node was removed, or the manager goes away.
    void detach();
    void forget_manager();

protected:
    // Records the type the property was read as, for the property window.
    void record_view(const std::string& name, const char* type) const;

private:
    Property* ensure_property(const std::string& name, const std::string& default_value,
                              const Updater& listener);

    friend class PropertyManager;

    PropertyManager* manager_ = nullptr;
    // The place in the list of holders of the manager that registered this
    // one (PropertyManager keeps the list; null when not registered).
    PropertyManager* registered_in_ = nullptr;
    PropertyHolder* registered_previous_ = nullptr;
    PropertyHolder* registered_next_ = nullptr;
    boost::shared_ptr<PropertyHolder> parent_;
    boost::shared_ptr<Properties> node_;
    PropertyHolder* owner_ = nullptr;
};

} // namespace orvel::properties
