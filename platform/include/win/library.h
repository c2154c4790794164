#pragma once
// Run-time loaded libraries. Linux has none of the game's DLLs; the few it
// reaches by name are built into the program and found here by file name
// (without regard to case). Any other name fails with ERROR_MOD_NOT_FOUND,
// which sends the caller down its own "library missing" path.

#include "win/module.h"
#include "win/types.h"

typedef void (*FARPROC)();

// A handle to a built-in module, counted per load; null when no built-in
// module has that name.
HMODULE LoadLibraryA(LPCSTR name);
// Drops one load; TRUE for a handle LoadLibraryA gave out.
BOOL FreeLibrary(HMODULE module);
// The module's exported function by name; null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

#define ERROR_PROC_NOT_FOUND 127L
