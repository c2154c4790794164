#pragma once
// What the program asks of the machine.

#include "win/types.h"

typedef struct _SYSTEM_INFO
{
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

#define PROCESSOR_ARCHITECTURE_AMD64 9

// The page size and processor count from sysconf; the allocation
// granularity is 65536 as on Windows.
void GetSystemInfo(LPSYSTEM_INFO info);

typedef ULONGLONG DWORDLONG;

typedef struct _MEMORYSTATUSEX
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

// Physical memory from sysinfo(2): total and available, the load in percent;
// the page file is the swap space plus the physical memory, as Windows counts
// it. The caller sets dwLength to the record's size; FALSE when it did not.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
