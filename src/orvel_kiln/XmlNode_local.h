#pragma once
// Private to the node reader: read_node with the depth guard exposed, so that
// a document nested too deeply ends the whole load instead of only its branch.

#include <string>
#include <utility>
#include <vector>

#include "kiln/base/XMLParser.h"
#include "orvel_kiln/XmlNode.h"

namespace orvel::kiln::xml::detail {

// What every level of one read shares. The tokenizer's element and the
// scratch below keep their storage from element to element, so that building
// the tree allocates only what ends up in it.
struct NodeReadState
{
    explicit NodeReadState(Kiln::XMLParser& parser)
        : parser(parser), byte_input(parser.Reader() == Kiln::XMLParser::CharReader::Byte)
    {
    }

    Kiln::XMLParser& parser;
    const bool byte_input;
    Kiln::ParsedXMLElement element;
    std::string name;
    // The node's attribute entries and their values in the tokenizer's map
    // (null for none), in document order, until the values are converted.
    std::vector<std::pair<Attribute*, const std::wstring*>> pending_values;
    // Set when the depth guard ended the read.
    bool stop = false;
};

NodePtr read_node_at(NodeReadState& state, Node* parent, int depth);

} // namespace orvel::kiln::xml::detail
