#pragma once
// Text conversions of the property file: the document holds UTF-8 and the
// property tree the program's narrow text (the ANSI code page). Plain ASCII,
// the common case, is copied as it is.

#include <string>

namespace orvel::kiln {

// UTF-8 to the ANSI code page; characters the code page lacks become '?'
// and a broken sequence becomes U+FFFD first.
std::string ansi_of_utf8(const char* text);
// The same appended to `out`.
void append_ansi_of_utf8(std::string& out, const char* text);
// The ANSI code page to UTF-8.
std::string utf8_of_ansi(const std::string& text);

} // namespace orvel::kiln
