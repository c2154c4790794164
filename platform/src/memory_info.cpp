/*
 * Answers memory queries about the current process from /proc/self/statm, turning page counts into
 * bytes. The peaks are the highest values these calls have seen, shared between threads, not the
 * kernel's own high-water marks.
 */
#include "win/memory_info.h"

#include "win/errors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<SIZE_T> peak_working_set{0};
std::atomic<SIZE_T> peak_private{0};

// A failed exchange reloads seen, so the loop ends once the peak is at least value, even if other
// threads raise it meanwhile: with a peak of 10, 8 changes nothing and 12 is stored.
void raise_to(std::atomic<SIZE_T>& peak, SIZE_T value)
{
    SIZE_T seen = peak.load();
    while (value > seen && !peak.compare_exchange_weak(seen, value)) {
    }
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
    // The fields come in a fixed order, so the unused ones must be read to reach data, the sixth.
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
    // Raised before the peaks are read back, so a reported peak is not below the current value.
    raise_to(peak_working_set, counters->WorkingSetSize);
    raise_to(peak_private, counters->PagefileUsage);
    counters->PeakWorkingSetSize = peak_working_set.load();
    counters->PeakPagefileUsage = peak_private.load();
    return TRUE;
}

