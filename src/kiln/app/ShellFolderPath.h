#pragma once
// The shell's folder lookup as the application's folder set-up finds it:
// "SHGetFolderPathA" of a library loaded by name ("shell32.dll", else
// "shfolder.dll"). On Linux no such library is built into the program, so
// the lookup answers null and the set-up keeps its own folders.

#include "win/library.h"

namespace Kiln {

// The address of "SHGetFolderPathA" in the named library and, in module,
// the library (the caller frees it when done); null and a null module when
// the library does not load or lacks the function (it is freed again).
FARPROC LoadShGetFolderPath(const char* libraryName, HMODULE* module);

} // namespace Kiln
