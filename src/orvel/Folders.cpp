#include "orvel/Folders.h"

#include <vector>

#include "orvel/Paths.h"
#include "orvel/TextConvert.h"

namespace orvel {
namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

bool create_directories(const std::string& path)
{
    // The folder part: everything up to and including the last separator.
    size_t last = path.find_last_of("\\/");
    if (last == std::string::npos)
        return true;
    std::string folder = path.substr(0, last + 1);
    // A folder that exists already (as it does for every save but the
    // first) needs no look at each folder on its way.
    if (last > 0 && GetFileAttributesA(path.substr(0, last).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;

    std::string built;
    size_t pos = 0;
    if (folder.size() >= 2 && is_separator(folder[0]) && is_separator(folder[1])) {
        // A server name is kept as given and never created.
        size_t server_end = folder.find_first_of("\\/", 2);
        if (server_end == std::string::npos || server_end + 1 >= folder.size())
            return true;
        built = folder.substr(0, server_end);
        pos = server_end + 1;
    } else if (is_separator(folder[0])) {
        built = "/";
        pos = 1;
    }
    while (pos < folder.size()) {
        size_t end = folder.find_first_of("\\/", pos);
        if (end == std::string::npos)
            end = folder.size();
        std::string component = folder.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty())
            continue;
        if (!built.empty() && !is_separator(built.back()))
            built += '/';
        built += component;
        if (component == "." || component == "..")
            continue;
        if (GetFileAttributesA(built.c_str()) == INVALID_FILE_ATTRIBUTES &&
            !CreateDirectoryA(built.c_str(), nullptr))
            return false;
    }
    return true;
}

bool create_directories(const char* path)
{
    return path && create_directories(std::string(path));
}

bool remove_directory_tree(const std::string& path)
{
    std::string folder = path;
    if (!folder.empty() && is_separator(folder.back()))
        folder.pop_back();
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "/*.*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool files_gone = true;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string entry = folder + "/" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            remove_directory_tree(entry);
        } else {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesA(entry.c_str(), data.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            if (!DeleteFileA(entry.c_str()))
                files_gone = false;
        }
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return files_gone && RemoveDirectoryA(folder.c_str());
}

void special_folder_path(PathBuffer& path, int folder)
{
    path.clear();
    wchar_t wide[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, wide, folder, FALSE))
        return;
    WidePathBuffer long_form;
    long_form.assign(wide, wcslen(wide));
    short_path(path, long_form);
}

void application_data_path(PathBuffer& path)
{
    // Made when missing, as the system's own folder always exists: a run that
    // found none would keep the player's files beside the program, and the
    // next run, once anything had made the folder, would no longer find them.
    special_folder_path(path, CSIDL_APPDATA | CSIDL_FLAG_CREATE);
}

FileFinder::FileFinder(const std::string& pattern, int kinds) : kinds_(kinds)
{
    size_t last = pattern.find_last_of("\\/");
    if (last != std::string::npos)
        folder_ = pattern.substr(0, last + 1);
    WIN32_FIND_DATAA data;
    search_ = FindFirstFileA(pattern.c_str(), &data);
    if (search_ == INVALID_HANDLE_VALUE)
        return;
    has_current_ = take(data) || advance();
}

FileFinder::~FileFinder()
{
    if (search_ != INVALID_HANDLE_VALUE)
        FindClose(search_);
}

bool FileFinder::wanted(const WIN32_FIND_DATAA& data) const
{
    bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return folder ? (kinds_ & folders) != 0 : (kinds_ & files) != 0;
}

bool FileFinder::take(const WIN32_FIND_DATAA& data)
{
    if (!wanted(data))
        return false;
    current_ = folder_ + data.cFileName;
    return true;
}

bool FileFinder::advance()
{
    WIN32_FIND_DATAA data;
    while (search_ != INVALID_HANDLE_VALUE && FindNextFileA(search_, &data))
        if (take(data))
            return true;
    has_current_ = false;
    return false;
}

} // namespace orvel
