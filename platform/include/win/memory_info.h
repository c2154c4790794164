#pragma once
// Memory figures of the process and the machine, read from /proc.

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

typedef struct _MEMORYSTATUSEX
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

// The pseudo handle of the calling process; it needs no closing.
HANDLE GetCurrentProcess();

// Only the calling process can be asked (its pseudo handle). From
// /proc/self/statm: the working set is the resident size and the page-file
// usage the private data size; their peaks are the largest values any query
// of this process has seen. cb must be at least the structure's size.
BOOL GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size);

// Physical memory total and available (/proc/meminfo, "MemAvailable"),
// swap as the page file; dwLength must be the structure's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
