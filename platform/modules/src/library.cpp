/*
 * Serves the Win32 library calls from a fixed table of modules built into the program. A load
 * matches the file name and returns the address of the table entry as the handle. Freeing and
 * symbol lookup turn that handle back into an entry through module_of, and they accept it only
 * while its load count is above zero. The counts are shared state and are touched under
 * module_lock.
 */
#include "win/audio_module.h"
#include "win/errors.h"
#include "win/library.h"
#include "win/module.h"
#include "win/music_modules.h"

#include "builtin_modules.h"

#include <strings.h>

#include <mutex>

namespace {

struct LoadedModule
{
    const char* name;
    platform::BuiltinExportLookup lookup;
    // Called when the last load is freed: a module that holds data lets it go.
    void (*unload)() = nullptr;
    int loads = 0;
};

LoadedModule builtin_modules[] = {
    {"j2k-codec.dll", &platform::j2k_codec_export},
    {"version.dll", &platform::version_dll_export},
    {"dsound.dll", &platform::audio::dsound_export},
    {"bass.dll", &platform::music::bass_export, &platform::music::bass_unload},
    {"fmod.dll", &platform::music::fmod_export, &platform::music::fmod_unload},
};

std::mutex module_lock;

// The handle is compared and not dereferenced, so a null or foreign value simply yields nullptr.
LoadedModule* module_of(HMODULE handle)
{
    for (LoadedModule& module : builtin_modules) {
        if (reinterpret_cast<HMODULE>(&module) == handle)
            return &module;
    }
    return nullptr;
}

// The file name of a path: a DLL may be asked for with a folder.
const char* file_part(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Both separators count: "data\\bass.dll" gives "bass.dll", and a path ending in a
        // separator gives an empty name.
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const char* wanted = file_part(name);
    std::lock_guard<std::mutex> hold(module_lock);
    for (LoadedModule& module : builtin_modules) {
        if (::strcasecmp(module.name, wanted) == 0) {
            ++module.loads;
            return reinterpret_cast<HMODULE>(&module);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle)
{
    std::lock_guard<std::mutex> hold(module_lock);
    LoadedModule* module = module_of(handle);
    if (!module || module->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The unload function runs with module_lock held, so it must not call back into these
    // functions: the mutex is not recursive.
    if (--module->loads == 0 && module->unload)
        module->unload();
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name)
{
    LoadedModule* module = nullptr;
    {
        std::lock_guard<std::mutex> hold(module_lock);
        module = module_of(handle);
        if (module && module->loads == 0)
            module = nullptr;
    }
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The export functions hand the name to strcmp, so a null name is stopped here.
    FARPROC proc = name ? module->lookup(name) : nullptr;
    if (!proc)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}
