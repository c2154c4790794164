#pragma once
// Memory figures of the process, read from /proc (those of the machine are
// GlobalMemoryStatusEx in win/sysinfo.h).

#include "win/types.h"

typedef struct _PROCESS_MEMORY_COUNTERS
{
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
    SIZE_T QuotaPeakPagedPoolUsage;
    SIZE_T QuotaPagedPoolUsage;
    SIZE_T QuotaPeakNonPagedPoolUsage;
    SIZE_T QuotaNonPagedPoolUsage;
    SIZE_T PagefileUsage;
    SIZE_T PeakPagefileUsage;
} PROCESS_MEMORY_COUNTERS, *PPROCESS_MEMORY_COUNTERS;

// The pseudo handle of the calling process; it needs no closing.
HANDLE GetCurrentProcess();

// Only the calling process can be asked (its pseudo handle). From
// /proc/self/statm: the working set is the resident size and the page-file
// usage the private data size; their peaks are the largest values any query
// of this process has seen. cb must be at least the structure's size.
BOOL GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size);

