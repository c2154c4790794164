/*
 * Fills the Windows structures for processor and memory facts from sysconf and sysinfo. Both
 * functions zero the structure first, so fields not set here read as 0.
 */
#include "win/sysinfo.h"

#include "win/errors.h"

#include <sys/sysinfo.h>

#include <unistd.h>

#include <cstring>

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    long page = ::sysconf(_SC_PAGESIZE);
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 0;
    // When the count cannot be read, one processor is assumed, which also keeps the mask below
    // non-empty.
    info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // Eight processors give (1 << 8) - 1 = 0xFF. From 64 on the shift would be as wide as the
    // type, which is undefined, so all bits are set directly.
    info->dwActiveProcessorMask =
        processors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
    info->dwAllocationGranularity = 65536;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7ffffffeffff);
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    // The caller must set dwLength before the call.
    if (!status || status->dwLength != sizeof *status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo info{};
    if (::sysinfo(&info) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // sysinfo counts in units of mem_unit bytes; 0 is taken as 1.
    const DWORDLONG unit = info.mem_unit ? info.mem_unit : 1;
    const DWORD length = status->dwLength;
    std::memset(status, 0, sizeof *status);
    status->dwLength = length;
    status->ullTotalPhys = info.totalram * unit;
    status->ullAvailPhys = info.freeram * unit + info.bufferram * unit;
    // The page file figures are physical memory plus swap.
    status->ullTotalPageFile = status->ullTotalPhys + info.totalswap * unit;
    status->ullAvailPageFile = status->ullAvailPhys + info.freeswap * unit;
    // A 64-bit process: the user address space the rest of the layer reports.
    status->ullTotalVirtual = 0x7ffffffeffffULL - 0x10000ULL;
    status->ullAvailVirtual = status->ullTotalVirtual;
    // With 8 GB in all and 2 GB available the load is 100 - 25 = 75. A total of 0 would divide by
    // zero, so the load then stays 0.
    if (status->ullTotalPhys)
        status->dwMemoryLoad = static_cast<DWORD>(
            100 - status->ullAvailPhys * 100 / status->ullTotalPhys);
    return TRUE;
}
