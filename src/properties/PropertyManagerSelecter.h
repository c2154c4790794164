#pragma once
// orvel::kiln::PropertyManagerSelecter: the process-wide table of property
// managers by id, and the name table that maps a group text to its group key.
// The engine application makes one at start-up (a game may make a derived
// one) and installs it. Main thread only.

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

#include "properties/PropertyManager.h"

namespace orvel::kiln {

extern const char kCommonPropertyManagerId[]; // "common_property_manager_id"
extern const char kLangPropertyManagerId[];   // "lang_property_manager_id"

class PropertyManagerSelecter
{
public:
    PropertyManagerSelecter() = default;
    virtual ~PropertyManagerSelecter() = default;
    PropertyManagerSelecter(const PropertyManagerSelecter&) = delete;
    PropertyManagerSelecter& operator=(const PropertyManagerSelecter&) = delete;

    // Null uninstalls.
    static void install(const boost::shared_ptr<PropertyManagerSelecter>& selecter);
    static boost::shared_ptr<PropertyManagerSelecter> instance();

    // Makes a manager with the installed maker, loads it from the file and
    // keeps it under the id (replacing one kept there), also when the file
    // cannot be read. Without a maker nothing is kept; the log says so.
    void register_property_manager(const std::string& id, const std::string& file);
    void unregister_property_manager(const std::string& id);
    boost::shared_ptr<properties::PropertyManager> find(const std::string& id) const;

    // The group key the name table holds for the group text; empty when none.
    std::string group_key(const std::string& group) const;
    void set_group_key(const std::string& group, const std::string& key);

private:
    std::map<std::string, boost::shared_ptr<properties::PropertyManager>> managers_;
    std::map<std::string, std::string> group_keys_;
};

// The managers registered under the two standard ids; null when there is no
// selecter or no such manager.
boost::shared_ptr<properties::PropertyManager> common_property_manager();
boost::shared_ptr<properties::PropertyManager> lang_property_manager();

} // namespace orvel::kiln
