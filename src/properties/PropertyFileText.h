#pragma once
// Text conversions of the property file: the document holds UTF-8 and the
// property tree the program's narrow text (the ANSI code page). Plain ASCII,
// the common case, is copied as it is.

#include <string>
#include <string_view>

namespace orvel::kiln {

// UTF-8 to the ANSI code page; characters the code page lacks become '?'
// and a broken sequence becomes U+FFFD first.
std::string ansi_of_utf8(const char* text);
// The same appended to `out`.
void append_ansi_of_utf8(std::string& out, const char* text);
// The ANSI code page to UTF-8.
std::string utf8_of_ansi(const std::string& text);

// The number of a list item as the node paths write it ("%05u": at least
// five digits, more when it needs them), appended to `out`.
void append_list_number(std::string& out, unsigned number);

// Names in the document. An XML name starts with a letter or '_' and goes
// on with letters, digits, '_', '-' and '.'; the property tree's names are
// any text ("1_place", "my prop"). A name written as it is would make the
// whole file unreadable, so each byte below 0x80 that may not stand where it
// stands is written as "_xHHHH_" (its code in four upper-case hex digits),
// and so is a '_' that begins such a sequence in the name itself. Bytes
// from 0x80 are left to the UTF-8 conversion, and '?' too (the reading's
// stand-in for a character the code page lacks: such a name keeps being
// refused rather than saved renamed).
bool xml_name_needs_escape(std::string_view name);
std::string xml_name_of(std::string_view name);
// The reverse for a name read from the document: each "_xHHHH_" of a code
// below 0x100 becomes that byte; anything else is kept.
std::string name_of_xml_name(std::string_view name);

} // namespace orvel::kiln
