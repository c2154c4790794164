#pragma once
// A property holder for a node path in the property manager registered
// under an id, as the action language opens them for one call. Without the
// process's manager selecter, or for an unknown id, it answers the defaults.

#include "properties/PropertyHolder.h"

#include <string>

namespace orvel::kiln_game::logic {

class PropertyNode : public orvel::properties::PropertyHolder
{
public:
    PropertyNode(const std::string& path, const std::string& manager_id);

    const std::string& path() const { return path_; }
    const std::string& manager_id() const { return manager_id_; }

private:
    std::string path_;
    std::string manager_id_;
};

// The manager registered under the id, or null.
orvel::properties::PropertyManager* find_property_manager(const std::string& manager_id);

} // namespace orvel::kiln_game::logic
