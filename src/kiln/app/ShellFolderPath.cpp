/*
 * Fetches one export from a library loaded by name, keeping the library referenced only on
 * success, because the address is valid only while it stays loaded.
 */
#include "kiln/app/ShellFolderPath.h"

namespace Kiln {

FARPROC LoadShGetFolderPath(const char* libraryName, HMODULE* module)
{
    *module = nullptr;
    HMODULE library = LoadLibraryA(libraryName);
    if (!library)
        return nullptr;
    FARPROC function = GetProcAddress(library, "SHGetFolderPathA");
    if (!function) {
        FreeLibrary(library);
        return nullptr;
    }
    *module = library;
    return function;
}

} // namespace Kiln
