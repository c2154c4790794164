/*
 * Answers the Win32 version queries from a block built in memory that carries one value, the
 * product version last given to set_product_version. The size query and the copy each build the
 * block anew through block_of, so a caller's buffer fits as long as the version does not grow
 * between the two calls. VerQueryValueA then works on the caller's copy alone and touches no
 * shared state. The block exists only for the running executable and only once a non-empty version
 * has been set.
 */
#include "win/errors.h"
#include "win/text.h"
#include "win/version_resource.h"

#include "builtin_modules.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace {

// The block: its total size (a DWORD), the marker, then zero-terminated
// value paths each followed by its zero-terminated value, and an empty path.
constexpr char block_marker[4] = {'V', 'E', 'R', '1'};

std::mutex version_lock;
std::string product_version;

bool is_own_executable(LPCSTR path)
{
    struct stat wanted{};
    struct stat own{};
    if (!path || ::stat(platform::ansi_to_utf8(path).c_str(), &wanted) != 0)
        return false;
    // A path in the ANSI spelling with backslashes is found too.
    if (::stat("/proc/self/exe", &own) != 0)
        return false;
    // Device and inode together identify a file, so a relative path or a symbolic link to the
    // executable matches too.
    return wanted.st_dev == own.st_dev && wanted.st_ino == own.st_ino;
}

// The block of the file, empty when it has no version information.
std::string block_of(LPCSTR path)
{
    std::string version;
    {
        // The version is copied out so that the file checks and the building below run without the
        // lock.
        std::lock_guard<std::mutex> hold(version_lock);
        version = product_version;
    }
    if (version.empty() || !is_own_executable(path))
        return {};
    std::string entries;
    entries.append(block_marker, sizeof block_marker);
    auto add = [&entries](const char* key, const std::string& value) {
        entries.append(key).push_back('\0');
        entries.append(value).push_back('\0');
    };
    add("\\StringFileInfo\\040904B0\\ProductVersion", version);
    // This lone zero is the empty path on which the loop in VerQueryValueA stops.
    entries.push_back('\0');
    // The total counts its own four bytes. For version "1.0" the entries take 4 + 40 + 4 + 1 = 49
    // bytes, so the total is 53.
    const DWORD total = DWORD(sizeof(DWORD) + entries.size());
    std::string block(reinterpret_cast<const char*>(&total), sizeof total);
    return block + entries;
}

} // namespace

namespace platform {

void set_product_version(const std::wstring& version)
{
    std::string narrow;
    // A zero character also becomes '?', since it would otherwise end the value early inside the
    // block.
    for (wchar_t c : version)
        narrow.push_back(c > 0 && c < 0x80 ? char(c) : '?');
    std::lock_guard<std::mutex> hold(version_lock);
    product_version = narrow;
}

FARPROC version_dll_export(const char* name)
{
    if (std::strcmp(name, "GetFileVersionInfoSizeA") == 0)
        return reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA);
    if (std::strcmp(name, "GetFileVersionInfoA") == 0)
        return reinterpret_cast<FARPROC>(&GetFileVersionInfoA);
    if (std::strcmp(name, "VerQueryValueA") == 0)
        return reinterpret_cast<FARPROC>(&VerQueryValueA);
    return nullptr;
}

} // namespace platform

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    const std::string block = block_of(path);
    if (block.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return DWORD(block.size());
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data)
{
    const std::string block = block_of(path);
    if (block.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    if (!data || size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR path, LPVOID* value, UINT* length)
{
    if (!block || !path || !value || !length)
        return FALSE;
    const char* bytes = static_cast<const char*>(block);
    DWORD total = 0;
    // Copied rather than read through a cast, as the caller's buffer need not be aligned for a
    // DWORD.
    std::memcpy(&total, bytes, sizeof total);
    if (total < sizeof total + sizeof block_marker ||
        std::memcmp(bytes + sizeof total, block_marker, sizeof block_marker) != 0)
        return FALSE;
    const char* end = bytes + total;
    const char* at = bytes + sizeof total + sizeof block_marker;
    // Every text is searched for within the block, so a damaged block ends
    // the search instead of reading past it.
    auto next = [end](const char* from) -> const char* {
        const void* zero = std::memchr(from, '\0', size_t(end - from));
        return zero ? static_cast<const char*>(zero) + 1 : nullptr;
    };
    // In each round "at" is a path, "text" its value and "after" the path that follows.
    while (at < end && *at) {
        const char* text = next(at);
        if (!text || text >= end)
            return FALSE;
        const char* after = next(text);
        if (!after)
            return FALSE;
        // The result points into the caller's block and lasts only as long as that buffer. The
        // length includes the final zero, so "1.0" reports 4.
        if (::strcasecmp(at, path) == 0) {
            *value = const_cast<char*>(text);
            *length = UINT(after - text);
            return TRUE;
        }
        at = after;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}
