#pragma once
// The layout of the documents XmlNodeReader::save writes: a declaration, an
// empty line, then every element with its attributes one per line, indented
// by two blanks a level, lines ended by CR LF. Names are written as they are;
// text and values are escaped and converted with the document's encoding
// (encoding 1 UTF-8, 0 windows-1251, any other leaves them out).

#include <ostream>

#include "orvel_kiln/XmlNode.h"

namespace orvel::kiln::xml {

void write_node(std::ostream& stream, const Node& node, int depth, int encoding);
void write_attributes(std::ostream& stream, const std::map<std::string, Attribute>& attributes, int depth,
                      int encoding);
void write_text(std::ostream& stream, const std::wstring& text, int encoding);
void write_indent(std::ostream& stream, int depth);

} // namespace orvel::kiln::xml
