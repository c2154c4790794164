/*
 * Independent helpers for hexadecimal parsing, path lookup, mapping an address to a module
 * section, and name ordering. They keep no state between calls.
 */
#include "kiln/base/CommonHelpers.h"

#include "windows.h"
#include "win/module_sections.h"

#include <cstring>

namespace Kiln {

namespace {

unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

bool ParseHexDigits(const std::string& text, unsigned& value)
{
    value = 0;
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        // Each digit is placed by its distance from the end, so "1F" gives 1 << 4 plus 15, which
        // is 31, and "1G" fails with 0x10 left in value. Digits shifted by 32 or more are dropped,
        // as such a shift would be undefined.
        size_t shift = 4 * (n - 1 - i);
        if (shift < 32)
            value += digit << shift;
    }
    return true;
}

bool PathExists(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool FindModuleSectionOffset(const void* address, char* name, DWORD size, DWORD& section, DWORD& offset)
{
    std::string module;
    DWORD foundSection = 0;
    DWORD foundOffset = 0;
    if (!name || size == 0 || !platform::module_section_of(address, module, foundSection, foundOffset))
        return false;
    // An equal size is refused too, since the terminator needs one more character. The outputs are
    // written only after this last check.
    if (module.size() >= size)
        return false;
    std::memcpy(name, module.c_str(), module.size() + 1);
    section = foundSection;
    offset = foundOffset;
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = LowerAscii(static_cast<unsigned char>(a[i]));
        unsigned char cb = LowerAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    // With the shared length equal, the shorter text sorts first: "ab" comes before "ABC".
    return a.size() < b.size();
}

} // namespace Kiln
