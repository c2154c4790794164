#pragma once
// Private to the node reader: read_node with the depth guard exposed, so that
// a document nested too deeply ends the whole load instead of only its branch.

#include "orvel_kiln/XmlNode.h"

namespace orvel::kiln::xml::detail {

NodePtr read_node_at(Kiln::XMLParser& parser, Node* parent, int depth, bool& stop);

} // namespace orvel::kiln::xml::detail
