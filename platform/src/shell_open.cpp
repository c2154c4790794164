/*
 * Opens web addresses through the desktop behind the ShellExecute calls. Both entry points convert
 * their text to UTF-8 and meet in shell_open, which checks the verb, then the address, and only
 * then calls the installed hook or starts xdg-open. Results above 32 mean success and the SE_ERR
 * codes mean failure. A mutex guards the hook, the only shared state.
 */
#include "win/shell_open.h"
#include "win/text.h"

#include "win/programs.h"

#include <strings.h>

#include <cerrno>
#include <mutex>

namespace {

std::mutex hook_lock;
platform::ShellOpenHook open_hook;

// A result the caller reads as success (above 32).
HINSTANCE shell_result(intptr_t code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

// No verb and an empty verb both count as "open", in any letter case; other verbs end as
// SE_ERR_NOASSOC.
bool is_open_verb(const std::string* verb)
{
    return !verb || verb->empty() || ::strcasecmp(verb->c_str(), "open") == 0;
}

// The desktop's opener with the address as its one argument.
intptr_t launch(const std::string& address)
{
    // 42 is just a value above 32. It reports that xdg-open started, not that a page was shown.
    switch (platform::start_program({"xdg-open", address})) {
    case 0:
        return 42;
    case EACCES:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
        return SE_ERR_OOM;
    default:
        return SE_ERR_FNF;
    }
}

HINSTANCE shell_open(const std::string* verb, const std::string& address)
{
    if (!is_open_verb(verb))
        return shell_result(SE_ERR_NOASSOC);
    if (!platform::shell_may_open(address))
        return shell_result(SE_ERR_ACCESSDENIED);
    platform::ShellOpenHook hook;
    {
        // The hook is copied under the lock and called after its release, so it may replace itself
        // without deadlock.
        std::lock_guard<std::mutex> hold(hook_lock);
        hook = open_hook;
    }
    if (hook)
        return shell_result(hook(address) ? 42 : SE_ERR_FNF);
    return shell_result(launch(address));
}

} // namespace

namespace platform {

ShellOpenHook set_shell_open_hook(ShellOpenHook hook)
{
    std::lock_guard<std::mutex> hold(hook_lock);
    std::swap(open_hook, hook);
    return hook;
}

bool shell_may_open(const std::string& address)
{
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return ::strncasecmp(address.c_str(), "http://", 7) == 0 || ::strncasecmp(address.c_str(), "https://", 8) == 0;
}

} // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    if (!file)
        return shell_result(SE_ERR_FNF);
    // A null verb stays null on the way to shell_open, and wanted lives until that call returns.
    // The parameters, folder and show mode are ignored.
    const std::string wanted = verb ? std::string(verb) : std::string();
    return shell_open(verb ? &wanted : nullptr, platform::ansi_to_utf8(file));
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    if (!file)
        return shell_result(SE_ERR_FNF);
    const std::string wanted = verb ? platform::wide_to_utf8(verb) : std::string();
    return shell_open(verb ? &wanted : nullptr, platform::wide_to_utf8(file));
}
