#pragma once
// orvel::properties::PropertyView and PropertyViewHolder: for the developer
// property window, the type each property was last read as ("string",
// "bool", "integer", "float"; the application layer adds "color",
// "position", "dimensions"). The holder exists only in design mode; reads
// skip it while it is absent. Main thread only.

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace orvel::properties {

extern const char kStringType[];  // "string"
extern const char kBoolType[];    // "bool"
extern const char kIntegerType[]; // "integer"
extern const char kFloatType[];   // "float"

class PropertyView
{
public:
    explicit PropertyView(const std::string& type) : type_(type) {}
    virtual ~PropertyView() = default;
    const std::string& type() const { return type_; }

private:
    std::string type_;
};

boost::shared_ptr<PropertyView> make_property_view(const std::string& type);

class PropertyViewHolder
{
public:
    virtual ~PropertyViewHolder() = default;
    // Replaces the view stored for the pair.
    void set_view(const std::string& holder_path, const std::string& name,
                  const boost::shared_ptr<PropertyView>& view);
    // Null when either name is absent; the holder keeps ownership.
    PropertyView* view(const std::string& holder_path, const std::string& name) const;

private:
    std::map<std::string, std::map<std::string, boost::shared_ptr<PropertyView>>> views_;
};

// The global holder, or null.
PropertyViewHolder* property_view_holder();
// Installs a new empty global holder, deleting the one it replaces.
void create_property_view_holder();
// Deletes the global holder (the application's exit; tests).
void destroy_property_view_holder();
// view() of the global holder; null without one.
PropertyView* view(const std::string& holder_path, const std::string& name);

} // namespace orvel::properties
