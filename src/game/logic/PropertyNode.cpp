/*
 * Looks a manager up by id and builds a property holder on the result, null included.
 */
#include "game/logic/PropertyNode.h"

#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln_game::logic {

orvel::properties::PropertyManager* find_property_manager(const std::string& manager_id)
{
    orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    return selecter ? selecter->property_manager(manager_id) : nullptr;
}

// The base is built before the members, so the lookup takes the parameter, not manager_id_.
PropertyNode::PropertyNode(const std::string& path, const std::string& manager_id)
    : PropertyHolder(find_property_manager(manager_id), path), path_(path), manager_id_(manager_id)
{
}

} // namespace orvel::kiln_game::logic
