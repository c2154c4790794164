/*
 * Answers Windows calls about the running program and its folders from Linux sources:
 * /proc/self/exe for the program's path, the environment and the password database for the user's
 * folders, and the registered arguments for the command line. Paths are worked on as UTF-8 and
 * become ANSI or wide text just before they are handed out. The command line is shared state
 * behind one lock, and callers get pointers into it, so it should be set before it is first asked
 * for.
 */
#include "win/errors.h"
#include "win/files.h"
#include "win/module.h"
#include "win/text.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Only the address matters: it is the main module's handle, unique and never null.
struct MainModule
{
    int unused;
} main_module;

HMODULE main_module_handle()
{
    return reinterpret_cast<HMODULE>(&main_module);
}

bool executable_path(std::string& path)
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        platform::set_last_error_from_errno(n < 0 ? errno : ENOENT);
        return false;
    }
    // readlink writes no terminator, so the length it returned sets the end.
    path.assign(buffer, static_cast<size_t>(n));
    return true;
}

// Text that does not fit is cut and terminated, and the answer is then size itself. "game" in a
// buffer of 5 gives 4 with ERROR_SUCCESS; in a buffer of 4 it leaves "gam" and also gives 4, so
// only the last error tells the two apart.
template <class C> DWORD deliver_cut(const std::basic_string<C>& text, C* buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(C));
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(text.size());
    }
    std::memcpy(buffer, text.c_str(), (size - 1) * sizeof(C));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// Writes nothing when the text does not fit and answers the size needed with the terminator:
// "game" gives 5 for a buffer of 4 or a null one, but 4 once copied.
template <class C> DWORD deliver_sized(const std::basic_string<C>& text, C* buffer, DWORD size)
{
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(C));
    return static_cast<DWORD>(text.size());
}

bool is_main_module(HMODULE module)
{
    if (!module || module == main_module_handle())
        return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

// The account's home: HOME, else (a service's account, a start with an
// empty environment) the password database's entry of the account.
const char* home_folder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // Looked up once and kept as a static copy, because pw_dir points into the local buffer and
    // the returned pointer must outlive the call.
    static const std::string from_database = [] {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            return std::string(found->pw_dir);
        return std::string();
    }();
    return from_database.empty() ? nullptr : from_database.c_str();
}

bool user_data_folder(int folder, std::string& path)
{
    const char* home = home_folder();
    // The create flag travels as a bit in the folder number, so it is masked off before the
    // comparison.
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
        if (!home || !*home)
            return false;
        path = home;
        return true;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA: {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is passed over, and the default under the home folder is used.
        if (xdg && *xdg == '/')
            path = xdg;
        else if (home && *home)
            path = std::string(home) + "/.local/share";
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

bool make_folders(const std::string& path)
{
    // Makes each parent before its child: "/home/a" tries "/home", then "/home/a". A part that
    // exists is no failure.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool special_folder(int folder, BOOL create, std::string& path)
{
    if (!user_data_folder(folder, path)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    struct stat st;
    // A folder that is already there succeeds whatever create says; only a missing one needs the
    // parameter or the flag.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    if ((create || (folder & CSIDL_FLAG_CREATE)) && make_folders(path))
        return true;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
}

struct CommandLineTexts
{
    std::mutex lock;
    // Tells a registered line that is empty from one never registered, so the program path does
    // not replace the former.
    bool registered = false;
    std::string ansi;
    std::wstring wide;
};

CommandLineTexts& command_line_texts()
{
    static CommandLineTexts texts;
    return texts;
}

void append_argument(std::string& line, const std::string& argument)
{
    if (!line.empty())
        line += ' ';
    // An empty argument would vanish and one with a space would split in two without quotes: the
    // arguments "a b" and "" become "a b" "".
    const bool quoted = argument.empty() || argument.find(' ') != std::string::npos;
    if (quoted)
        line += '"';
    line += argument;
    if (quoted)
        line += '"';
}

void store_command_line(CommandLineTexts& texts, const std::string& utf8)
{
    texts.ansi = platform::utf8_to_ansi_path(utf8);
    texts.wide = platform::utf8_to_wide(utf8);
}

// Fills in the unregistered line (the program path alone) on first use.
CommandLineTexts& current_command_line()
{
    // The caller must already hold the lock. It is not taken here, since a std::mutex cannot be
    // locked twice by one thread.
    CommandLineTexts& texts = command_line_texts();
    if (!texts.registered && texts.ansi.empty()) {
        std::string path;
        if (!executable_path(path))
            path = "program";
        std::string line;
        append_argument(line, path);
        store_command_line(texts, line);
    }
    return texts;
}

} // namespace

namespace platform {

void set_command_line(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
        append_argument(line, argv[i] ? argv[i] : "");
    CommandLineTexts& texts = command_line_texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    texts.registered = true;
    store_command_line(texts, line);
}

} // namespace platform

LPSTR GetCommandLineA()
{
    CommandLineTexts& texts = command_line_texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    // The pointer leads into the kept text and is used after the lock is released; it holds until
    // the command line is set again.
    return current_command_line().ansi.data();
}

LPWSTR GetCommandLineW()
{
    CommandLineTexts& texts = command_line_texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    return current_command_line().wide.data();
}

// Only a null name finds a module; any given name is answered as not found.
HMODULE GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return main_module_handle();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    if (!name)
        return main_module_handle();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    std::string path;
    // The module is checked first, so a foreign handle leaves ERROR_INVALID_HANDLE and the path is
    // not read.
    if (!is_main_module(module) || !executable_path(path))
        return 0;
    return deliver_cut(platform::utf8_to_ansi_path(path), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    std::string path;
    if (!is_main_module(module) || !executable_path(path))
        return 0;
    return deliver_cut(platform::utf8_to_wide(path), buffer, size);
}

// No size is passed, so the buffer must hold MAX_PATH characters. A path that would not fit with
// its terminator is refused, not cut.
BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create)
{
    std::string found;
    if (!path || !special_folder(folder, create, found))
        return FALSE;
    std::string ansi = platform::utf8_to_ansi_path(found);
    if (ansi.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, ansi.c_str(), ansi.size() + 1);
    return TRUE;
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int folder, BOOL create)
{
    std::string found;
    if (!path || !special_folder(folder, create, found))
        return FALSE;
    std::wstring wide = platform::utf8_to_wide(found);
    if (wide.size() >= MAX_PATH)
        return FALSE;
    // The count is in bytes, and wchar_t takes several, hence the multiplication.
    std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

// Once the path is known to exist, it is given back unchanged as its own short form.
DWORD GetShortPathNameA(LPCSTR long_path, LPSTR short_path, DWORD size)
{
    if (!long_path || GetFileAttributesA(long_path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    return deliver_sized(std::string(long_path), short_path, size);
}

// The native form of the path serves only the existence check; the answer is built from the
// caller's own spelling.
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size)
{
    if (!long_path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string utf8 = platform::wide_to_utf8(long_path);
    struct stat st;
    if (::stat(platform::native_path_utf8(utf8).c_str(), &st) != 0) {
        platform::set_last_error_from_errno(errno);
        return 0;
    }
    return deliver_sized(platform::short_path_form(long_path), short_path, size);
}
