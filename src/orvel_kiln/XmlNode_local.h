#pragma once
// Private to the node reader: read_node with the depth guard exposed, so that
// a document nested too deeply ends the whole load instead of only its branch.

#include "orvel_kiln/XmlNode.h"

namespace Kiln {
struct ParsedXMLElement;
}

namespace orvel::kiln::xml::detail {

// `element` is scratch storage for the tokenizer, shared by every level so
// that its strings and attribute entries are allocated once per document.
NodePtr read_node_at(Kiln::XMLParser& parser, Kiln::ParsedXMLElement& element, Node* parent, int depth,
                     bool& stop);

} // namespace orvel::kiln::xml::detail
