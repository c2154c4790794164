#pragma once
// Critical sections: re-entrant locks owned by one thread at a time, over a
// recursive mutex. The structure is the caller's; Initialize makes the lock
// and Delete frees it.

#include "win/types.h"

typedef struct _CRITICAL_SECTION
{
    void* lock;          // the recursive mutex
    LONG RecursionCount; // entries by the owning thread, 0 when free
    HANDLE OwningThread; // an id of the owning thread, null when free
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// The spin count is ignored.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Thread-local slots: each index holds one pointer per thread, null until the
// thread sets it; a new index reads null in every thread, also when it reuses
// a freed one.
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define TLS_MINIMUM_AVAILABLE 64
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
// Sets the last error to ERROR_SUCCESS, so that a null value can be told
// from a bad index (ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
