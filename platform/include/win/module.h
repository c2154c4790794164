#pragma once
// The program's own module and the shell's folders.

#include "win/types.h"

// A non-null stand-in for the main module when name is null; modules by name
// do not exist here (null, ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);

// The executable's full path (/proc/self/exe) for the main module (null or
// GetModuleHandle(null)); other modules fail with ERROR_INVALID_HANDLE. As on
// Windows, a name that does not fit is cut to size - 1 characters and
// terminated, and the result is size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// The process command line as one text: the program's path, then its
// parameters separated by blanks, each one that holds a blank or is empty in
// double quotes. Linux hands a program its arguments, not a command line, so
// the program's entry registers them (platform::set_command_line); until it
// does, the line is the program path alone, so that test programs,
// whose own arguments mean nothing to the framework, run as if started plain.
// The pointer stays valid until the next registration.
LPSTR GetCommandLineA();
LPWSTR GetCommandLineW();

namespace platform {
void set_command_line(int argc, const char* const* argv);
} // namespace platform

#define ERROR_MOD_NOT_FOUND 126L

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_FLAG_CREATE 0x8000

// Every application-data folder is the XDG user data folder ($XDG_DATA_HOME,
// else ~/.local/share); CSIDL_PERSONAL is the home folder. The home is
// $HOME, else the account's home in the password database. The narrow
// forms (these, GetModuleFileNameA, the command line's, the file layer's
// folders and found names) spell the letters 1251 lacks as
// platform::utf8_to_ansi_path does, so the path names its folder. With create, a
// missing folder is made. FALSE when the folder cannot be had; the buffer
// holds MAX_PATH characters.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);

// Linux has no short names. The short form here is the one the ANSI code
// page carries whole (platform::short_path_form: a letter 1251 lacks spelt
// by its code point), which every file call takes for the same file, as
// Windows takes an 8.3 name; a path in 1251's letters is its own short
// form. It may be longer than the long form. The size protocol is the
// system's (length, or size needed when it does not fit; 0 with
// ERROR_FILE_NOT_FOUND for a missing path).
DWORD GetShortPathNameA(LPCSTR long_path, LPSTR short_path, DWORD size);
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size);
