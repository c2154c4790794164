#pragma once
// Small helpers of the way points' property texts: name lists split at ";"
// and written joined by "; ", integer pairs in the rectangle text form
// ("100; 50"), and the property manager of a manager id.

#include <string>
#include <vector>

#include "orvel/Math2D.h"

namespace orvel::properties {
class PropertyHolder;
class PropertyManager;
} // namespace orvel::properties

namespace orvel::kiln_game::gui {

// The pieces of the text between ";", each trimmed of blanks; empty pieces
// are left out.
std::vector<std::string> split_names(const std::string& text);
std::string join_names(const std::vector<std::string>& names);

// The rectangle text form: x, "; ", y.
std::string format_pair(int first, int second);
// The first two integers of the text; false (and nothing assigned) when it
// does not hold two.
bool parse_pair(const std::string& text, int& first, int& second);

// The manager registered under the id, or null when there is no selecter or
// no such manager (holders on it are detached and answer their defaults).
properties::PropertyManager* way_property_manager(const std::string& manager_id);

// Gives the property of the holder's node the text (creating it when
// missing), which tells its listeners; nothing for a detached holder.
void write_property(properties::PropertyHolder& holder, const std::string& key, const std::string& text);

} // namespace orvel::kiln_game::gui
