#pragma once
// The warnings of the XML readers: a document that stops reading early is
// not an error for its reader's caller (what was read stays), but the log
// says which file, which line and what went wrong.

#include <string>

namespace Kiln {
class XMLParser;
}

namespace orvel::kiln::xml {

// True when the parser stopped on an error or inside an open element; then a
// warning naming the file, the line and the fault goes to the channel
// "orvel.kiln.xml".
bool report_broken_document(const Kiln::XMLParser& parser);
// A warning on the same channel; logging never throws.
void log_xml_warning(const std::string& text);

} // namespace orvel::kiln::xml
