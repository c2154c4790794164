/*
 * Runs wildcard searches over the archive table and then the disk. StartFind creates a state
 * object that the caller holds as an opaque handle, FindNext advances it, and FindEnd frees it.
 * Each step tries SearchArchives first and moves to the disk once the table gives no further
 * match. The state belongs to one search, so such a handle must not be passed to the platform's
 * own find functions.
 */
#include "kiln/base/PakInterface.h"

#include "windows.h"
#include "win/files.h"

#include <cstring>

namespace paklib {

// A search reports the archives' matches first, in key order, then the
// disk's; a name present in both is reported twice.
struct PakInterface::FindState
{
    // Also marks the phase: while it is invalid the archives are still being searched, and once it
    // is set they are not looked at again.
    HANDLE disk = INVALID_HANDLE_VALUE;
    bool has_last = false;
    // The key of the last match, from which the next step resumes.
    std::string last_key;
    std::string pattern;
    // Kept for the whole search, as the many entries below one folder must yield that folder only
    // once.
    std::set<std::string> reported_folders;
    // False for a search of the archives only.
    bool disk_too = true;
};

namespace {

void fill_find_data(_WIN32_FIND_DATAA* data, bool folder, const PakEntry& entry, const std::string& name)
{
    data->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
    FILETIME time{static_cast<DWORD>(entry.file_time), static_cast<DWORD>(entry.file_time >> 32)};
    data->ftCreationTime = time;
    data->ftLastAccessTime = time;
    data->ftLastWriteTime = time;
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    // Leaves room for the terminating zero; a longer name is cut.
    size_t length = std::min(name.size(), sizeof data->cFileName - 1);
    std::memcpy(data->cFileName, name.data(), length);
    data->cFileName[length] = 0;
}

// A dot in front of the last separator belongs to a folder, so "A.B\C" comes back unchanged.
std::string without_extension(const std::string& name)
{
    size_t dot = name.rfind('.');
    size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return name;
    return name.substr(0, dot);
}

} // namespace

// The pattern "IMAGES\A*.PNG" has the prefix "IMAGES\A", the tail ".PNG" and the name start "A".
// The key "IMAGES\ABC.PNG" leaves "BC.PNG" behind the prefix and is reported as "ABC.PNG". Names
// come from the keys, so they are in upper case.
bool PakInterface::SearchArchives(FindState& state, _WIN32_FIND_DATAA* data)
{
    // Without a '*' the archives report nothing, not even an exact name, and only the disk can
    // answer.
    size_t star = state.pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string prefix = state.pattern.substr(0, star);
    const std::string tail = state.pattern.substr(star + 1);
    size_t folder_end = prefix.rfind('\\');
    // The reported name starts behind the pattern's last separator before the '*'.
    const std::string name_start = folder_end == std::string::npos ? prefix : prefix.substr(folder_end + 1);

    auto it = table_.lower_bound(prefix);
    if (state.has_last) {
        it = table_.find(state.last_key);
        if (it == table_.end())
            return false;
        ++it;
    }
    for (; it != table_.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0) {
            // Keys are sorted, so the first one behind the prefix range ends the search.
            if (key > prefix)
                break;
            continue;
        }
        std::string rest = key.substr(star);
        bool folder = false;
        // A separator behind the '*' means the match is a folder, known only through the entries
        // in it. It is reported with the time and size of the first such entry.
        size_t separator = rest.find('\\');
        if (separator != std::string::npos) {
            std::string sub = rest.substr(0, separator);
            if (state.reported_folders.count(sub))
                continue;
            // Folders count as reported once looked at, matching or not.
            state.reported_folders.insert(sub);
            rest = sub;
            folder = true;
        }
        // For "IMAGES*" the key "IMAGES\X" leaves an empty folder name, which is not reported.
        if (rest.empty())
            continue;
        // An empty tail or ".*" accepts names without a dot too; any other tail is plain text that
        // may stand anywhere in the rest.
        if (!tail.empty() && tail != ".*" && rest.find(tail) == std::string::npos)
            continue;
        fill_find_data(data, folder, it->second, name_start + rest);
        state.has_last = true;
        state.last_key = key;
        return true;
    }
    return false;
}

bool PakInterface::StartDiskSearch(FindState& state, _WIN32_FIND_DATAA* data)
{
    if (!state.disk_too)
        return false;
    // Uses the normalized pattern, so a folder inside the current one is searched by its relative
    // path.
    state.disk = FindFirstFileA(state.pattern.c_str(), data);
    return state.disk != INVALID_HANDLE_VALUE;
}

HANDLE PakInterface::StartFind(const char* pattern, _WIN32_FIND_DATAA* data, bool disk_too)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    auto state = std::make_unique<FindState>();
    state->pattern = NormalizePath(pattern);
    state->disk_too = disk_too;
    // The disk is asked only when the archives have no match. If neither has one, the state is
    // freed here and there is no handle to end.
    if (!SearchArchives(*state, data) && !StartDiskSearch(*state, data))
        return INVALID_HANDLE_VALUE;
    return static_cast<HANDLE>(state.release());
}

HANDLE PakInterface::FindFirst(const char* pattern, _WIN32_FIND_DATAA* data)
{
    return StartFind(pattern, data, true);
}

HANDLE PakInterface::FindFirstInArchives(const char* pattern, _WIN32_FIND_DATAA* data)
{
    return StartFind(pattern, data, false);
}

bool PakInterface::FindNext(HANDLE find, _WIN32_FIND_DATAA* data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data)
        return false;
    FindState& state = *static_cast<FindState*>(find);
    if (state.disk != INVALID_HANDLE_VALUE)
        return FindNextFileA(state.disk, data) != 0;
    if (SearchArchives(state, data))
        return true;
    // Reached when the archives are used up; the disk's first match is then the next result.
    return StartDiskSearch(state, data);
}

bool PakInterface::FindEnd(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE)
        return true;
    // Takes the state back from the caller, so the handle is dead after this call.
    std::unique_ptr<FindState> state(static_cast<FindState*>(find));
    if (state->disk != INVALID_HANDLE_VALUE)
        FindClose(state->disk);
    return true;
}

bool PakInterface::ExistsInArchiveIgnoringExtension(const std::string& name)
{
    std::string stripped = NormalizePath(without_extension(name).c_str());
    auto it = table_.lower_bound(stripped);
    return it != table_.end() && without_extension(it->first) == stripped;
}

} // namespace paklib
