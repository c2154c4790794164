#include "orvel/Paths.h"

#include <cstring>

#include "orvel/Folders.h"
#include "orvel/TextConvert.h"
#include "windows.h"

namespace orvel {

size_t module_path(PathBuffer& path)
{
    HMODULE module = GetModuleHandleW(nullptr);
    if (!module) {
        path.clear();
        return 0;
    }
    wchar_t wide[MAX_PATH] = {};
    GetModuleFileNameW(module, wide, MAX_PATH);
    // Through the short form, as the special folders go: a folder named in
    // letters the code page lacks must still be the program's folder.
    WidePathBuffer long_form;
    long_form.assign(wide, wcslen(wide));
    short_path(path, long_form);
    if (path.empty()) {
        std::string narrow;
        to_narrow(wide, narrow);
        path.assign(narrow);
    }
    return path.length;
}

size_t temp_path(PathBuffer& path)
{
    char buffer[PathBuffer::capacity + 1] = {};
    DWORD n = GetTempPathA(PathBuffer::capacity + 1, buffer);
    path.assign(buffer, n <= PathBuffer::capacity ? n : 0);
    return n;
}

void short_path(PathBuffer& out, const WidePathBuffer& path)
{
    out.clear();
    std::wstring wide(path.text, path.length);
    std::wstring result(wide.size() + 1, L'\0');
    DWORD n = GetShortPathNameW(wide.c_str(), result.data(), static_cast<DWORD>(result.size()));
    // The form the code page carries may be the longer one (a letter it
    // lacks is spelt out): asked again with the size the system gave.
    if (n >= result.size()) {
        result.assign(n, L'\0');
        n = GetShortPathNameW(wide.c_str(), result.data(), static_cast<DWORD>(result.size()));
    }
    result.resize(n < result.size() ? n : 0);
    std::string narrow;
    if (!result.empty())
        to_narrow(result.c_str(), static_cast<int>(result.size()), narrow);
    // A path cut short would name another folder.
    if (narrow.size() <= PathBuffer::capacity)
        out.assign(narrow);
}

void split_path(CharRange path, CharRange& folder, CharRange& name, CharRange& extension)
{
    folder = CharRange{};
    name = path;
    extension = CharRange{};
    if (!path.begin)
        return;
    for (const char* p = path.end; p != path.begin; --p) {
        if (p[-1] == '\\' || p[-1] == '/') {
            folder = CharRange{path.begin, p - 1};
            name = CharRange{p, path.end};
            break;
        }
    }
    for (const char* p = name.end; p != name.begin; --p) {
        if (p[-1] == '.') {
            extension = CharRange{p - 1, name.end};
            name.end = p - 1;
            break;
        }
    }
}

bool delete_file(const char* path)
{
    return path && DeleteFileA(path) != FALSE;
}

bool move_file(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    create_directories(to);
    return MoveFileA(from, to) != FALSE;
}

uint64_t file_write_time(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

bool file_exists(const char* path)
{
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace orvel
