#pragma once
// Named mutexes, used as the program's single-instance lock. A named mutex
// is an exclusive lock (flock) on a file in "$XDG_RUNTIME_DIR/orvel-locks",
// else in the user data folder's "orvel/locks", so it spans processes and
// ends with the process that holds it. The name is encoded into the file
// name (no path is ever made of it).

#include "win/files.h"
#include "win/types.h"

// Returns a handle in any case but failure. When the name is taken (by this
// or another process) the last error is ERROR_ALREADY_EXISTS and the handle
// holds nothing; otherwise the lock is this handle's until CloseHandle. An
// unnamed mutex is a plain handle. The initial owner flag is accepted.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initial_owner, LPCWSTR name);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initial_owner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
