#pragma once
// The modules LoadLibraryA finds inside the program: each gives its exports
// by name (null for a name it does not export).

#include "win/library.h"

namespace platform {

using BuiltinExportLookup = FARPROC (*)(const char* name);

FARPROC j2k_codec_export(const char* name);
FARPROC version_dll_export(const char* name);

} // namespace platform
