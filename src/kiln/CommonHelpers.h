#pragma once
// Small framework helpers shared by the shell, the crash catcher and the
// resource manager.

#include <string>

namespace Kiln {

// Hexadecimal digits (either case) into value, the last digit the lowest.
// Another character gives false with the digits before it added in place; an
// empty text gives true and 0. Texts of more than eight digits keep the low
// 32 bits.
bool ParseHexDigits(const std::string& text, unsigned& value);

// True when a folder search for the path finds anything, so "*" and "?" in
// its last component match.
bool PathExists(const std::string& path);

// Case-insensitive byte order (letters A-Z compare as a-z); the ordering of
// the resource manager's name-keyed maps.
bool LessNoCase(const std::string& a, const std::string& b);

struct LessNoCaseOrder {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
};

} // namespace Kiln
