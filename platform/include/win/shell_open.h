#pragma once
// The shell's "open" verb, for web addresses only. The address is handed to
// the desktop's opener (xdg-open) as a single argument of a new process,
// never through a shell, and the caller does not wait for the browser.
// Only http and https addresses are opened: a file name, another scheme or
// an address with control characters is refused with SE_ERR_ACCESSDENIED,
// so that a caller's text can never start a program of its choosing.

#include "win/types.h"

#include <functional>
#include <string>

// Results at or below 32 are failures, as the system reports them.
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// The verb is null or "open" (any case); parameters and directory are not
// used. A result above 32 means the opener was started.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show);

namespace platform {

// While installed, an accepted address (UTF-8) is given to the hook instead
// of starting the opener, and the hook's answer decides success. Tests use
// it so that no browser opens. An empty function removes it; returns the
// previous hook.
using ShellOpenHook = std::function<bool(const std::string& address)>;
ShellOpenHook set_shell_open_hook(ShellOpenHook hook);

// Whether the shell would open the address: http or https, no control
// characters.
bool shell_may_open(const std::string& address);

} // namespace platform
