#pragma once
// Small framework helpers shared by the shell, the crash catcher and the
// resource manager.

#include <string>

#include "windows.h"

namespace Kiln {

// Hexadecimal digits (either case) into value, the last digit the lowest.
// Another character gives false with the digits before it added in place; an
// empty text gives true and 0. Texts of more than eight digits keep the low
// 32 bits.
bool ParseHexDigits(const std::string& text, unsigned& value);

// True when a folder search for the path finds anything, so "*" and "?" in
// its last component match.
bool PathExists(const std::string& path);

// The logical address of a code address: the module's file name into the
// buffer (at most size characters with the terminator), the number of the
// module's section that holds the address (from 1) and the offset into it.
// False when no module holds the address or the name does not fit.
bool FindModuleSectionOffset(const void* address, char* name, DWORD size, DWORD& section, DWORD& offset);

// Case-insensitive byte order (letters A-Z compare as a-z); the ordering of
// the resource manager's name-keyed maps.
bool LessNoCase(const std::string& a, const std::string& b);

struct LessNoCaseOrder
{
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
};

} // namespace Kiln
