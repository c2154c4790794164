#pragma once
// The records of a scene folder's "/layer_positions.xml": one per child of
// "root", named by the child's lower-cased element name, holding its
// attributes (and "container_items" from a child "container"). With the
// shadows flag, each "<name>_shadow" record becomes the "shadow_offset" of
// the record <name> (its position minus the base's, "x; y") and is dropped.
// A missing or broken file loads nothing.

#include "game/gui/common/NamedProperties.h"

#include <map>
#include <string>

namespace orvel::kiln_game {

class LayerPositions
{
public:
    // True when folder + "/layer_positions.xml" loaded with a "root".
    bool load(const std::string& folder, bool shadows);
    bool get(const std::string& name, NamedProperties& out) const;
    const std::map<std::string, NamedProperties>& records() const { return records_; }

private:
    std::map<std::string, NamedProperties> records_;
};

} // namespace orvel::kiln_game
