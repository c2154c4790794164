#pragma once
// File version information. Linux executables carry no version resource:
// the program's own executable answers with the product version its entry
// set (platform::set_product_version); every other file, and the program's
// own while none was set, has no version information (size 0 with
// ERROR_RESOURCE_TYPE_NOT_FOUND). The three functions are also the exports
// of the built-in "version.dll" for callers that load them by name.

#include "win/types.h"

#include <string>

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

// The size of the file's version information block; 0 when it has none.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
// Copies the block into data (size bytes, at least what the size query
// gave); FALSE with ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// Finds a value of the block by its path, such as
// "\\StringFileInfo\\040904B0\\ProductVersion" (any case): value points into
// the block at zero-terminated text and length counts its characters with
// the terminator. FALSE when the block has no such value.
BOOL VerQueryValueA(LPCVOID block, LPCSTR path, LPVOID* value, UINT* length);

namespace platform {

// The product version of the running program, as its entry sets it once at
// start-up; an empty text removes it. Served under the US English Unicode
// string table ("040904B0").
void set_product_version(const std::wstring& version);

} // namespace platform
