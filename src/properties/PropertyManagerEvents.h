#pragma once
// orvel::properties::PropertyManagerEvents: a watcher of one property manager
// (the property window's callback is the main one). Every hook is optional.
// Listeners are not owned; one may remove itself (or another) from inside a
// hook, and a listener removed so is not called again.

namespace orvel::properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerEvents
{
public:
    virtual ~PropertyManagerEvents() = default;
    virtual void on_properties_added(Properties*) {}
    virtual void on_properties_removed(Properties*) {}
    virtual void on_property_added(Property*) {}
    virtual void on_property_removed(Property*) {}
    virtual void on_property_value_change(Property*) {}
    virtual void on_holder_added(PropertyHolder*) {}
    virtual void on_holder_removed(PropertyHolder*) {}
};

} // namespace orvel::properties
