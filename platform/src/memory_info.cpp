#include "win/memory_info.h"

#include "win/errors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<SIZE_T> peak_working_set{0};
std::atomic<SIZE_T> peak_private{0};

void raise_to(std::atomic<SIZE_T>& peak, SIZE_T value)
{
    SIZE_T seen = peak.load();
    while (value > seen && !peak.compare_exchange_weak(seen, value)) {
    }
}

// The value in kB of a "Name:   123 kB" line of a /proc file, false when absent.
bool read_kb_field(const char* path, const char* name, unsigned long long& kb)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char line[256];
    const size_t length = std::strlen(name);
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
            found = std::sscanf(line + length + 1, "%llu", &kb) == 1;
    }
    std::fclose(file);
    return found;
}

} // namespace

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

BOOL GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size)
{
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!counters || size < sizeof(PROCESS_MEMORY_COUNTERS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    unsigned long long total = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    const int fields = std::fscanf(file, "%llu %llu %llu %llu %llu %llu", &total, &resident, &shared, &text,
                                   &library, &data);
    std::fclose(file);
    if (fields != 6) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    const SIZE_T page_size = page > 0 ? static_cast<SIZE_T>(page) : 4096;
    std::memset(counters, 0, sizeof *counters);
    counters->cb = sizeof *counters;
    counters->WorkingSetSize = static_cast<SIZE_T>(resident) * page_size;
    counters->PagefileUsage = static_cast<SIZE_T>(data) * page_size;
    raise_to(peak_working_set, counters->WorkingSetSize);
    raise_to(peak_private, counters->PagefileUsage);
    counters->PeakWorkingSetSize = peak_working_set.load();
    counters->PeakPagefileUsage = peak_private.load();
    return TRUE;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    unsigned long long total = 0, available = 0, swap_total = 0, swap_free = 0;
    if (!read_kb_field("/proc/meminfo", "MemTotal", total) ||
        !read_kb_field("/proc/meminfo", "MemAvailable", available)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    read_kb_field("/proc/meminfo", "SwapTotal", swap_total);
    read_kb_field("/proc/meminfo", "SwapFree", swap_free);
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    status->ullTotalPhys = total * 1024;
    status->ullAvailPhys = available * 1024;
    status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    status->ullTotalPageFile = (total + swap_total) * 1024;
    status->ullAvailPageFile = (available + swap_free) * 1024;
    status->ullTotalVirtual = 0x7fffffff0000ull;
    status->ullAvailVirtual = status->ullTotalVirtual;
    return TRUE;
}
