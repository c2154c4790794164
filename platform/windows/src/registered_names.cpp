/*
 * Hands out numbers for window message names and clipboard format names from one shared table, so
 * a name gets the same number whichever way it is registered. The register calls, wide or narrow,
 * end in register_name, which finds the name without regard to case or picks a free number from
 * 0xC000 to 0xFFFF. Lookups in both directions take the table's mutex, and entries stay for the
 * life of the process.
 */
#include "win/clipboard.h"
#include "win/errors.h"
#include "win/messages.h"
#include "win/text.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace {

// Names live in one table whose numbers come from a hash of the upper-case
// name, so that separate processes agree on them without sharing memory; a
// collision inside the process moves on to the next free number.
struct Names
{
    std::mutex lock;
    std::map<std::wstring, UINT> by_name;
    std::map<UINT, std::wstring> by_number;
};

Names& names()
{
    // Never destroyed, so code that runs during static destruction can still look names up.
    static Names* n = new Names;
    return *n;
}

std::wstring key_of(const std::wstring& name, uint32_t& hash)
{
    std::wstring key = name;
    hash = 2166136261u;
    for (wchar_t& c : key) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        hash = (hash ^ static_cast<uint16_t>(c)) * 16777619u;
    }
    return key;
}

UINT register_name(const std::wstring& name)
{
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    uint32_t hash = 0;
    std::wstring key = key_of(name, hash);
    Names& n = names();
    std::lock_guard<std::mutex> guard(n.lock);
    auto it = n.by_name.find(key);
    if (it != n.by_name.end())
        return it->second;
    if (n.by_number.size() >= 0x4000) { // every number is taken
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // A hash remainder of 0x3FFF gives 0xFFFF; if that is taken, the search wraps round to 0xC000.
    // The fullness check above guarantees a free number, without which this loop would not end.
    UINT number = 0xC000 + hash % 0x4000;
    while (n.by_number.count(number))
        number = 0xC000 + (number - 0xC000 + 1) % 0x4000;
    n.by_name[key] = number;
    n.by_number[number] = name;
    return number;
}

std::wstring widen(LPCSTR text)
{
    return text ? platform::utf8_to_wide(platform::ansi_to_utf8(text)) : std::wstring();
}

} // namespace

namespace platform {

UINT registered_number(const std::wstring& name)
{
    uint32_t hash = 0;
    std::wstring key = key_of(name, hash);
    Names& n = names();
    std::lock_guard<std::mutex> guard(n.lock);
    auto it = n.by_name.find(key);
    return it == n.by_name.end() ? 0 : it->second;
}

} // namespace platform

UINT RegisterWindowMessageW(LPCWSTR name)
{
    return register_name(name ? name : L"");
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    return register_name(widen(name));
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    return register_name(name ? name : L"");
}

UINT RegisterClipboardFormatA(LPCSTR name)
{
    return register_name(widen(name));
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int size)
{
    Names& n = names();
    std::lock_guard<std::mutex> guard(n.lock);
    auto it = n.by_number.find(format);
    if (it == n.by_number.end() || !name || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Room is kept for the terminator: size 4 and a ten-character name give 3 copied characters, a
    // zero, and a return value of 3.
    int count = std::min(static_cast<int>(it->second.size()), size - 1);
    it->second.copy(name, static_cast<size_t>(count));
    name[count] = 0;
    return count;
}
