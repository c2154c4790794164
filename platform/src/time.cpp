/*
 * Serves the Windows timing calls from one monotonic clock, so that setting the wall clock does
 * not move them.
 */
#include "win/time.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace {

uint64_t monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

} // namespace

DWORD timeGetTime()
{
    // The cast wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(monotonic_ns() / 1000000ULL);
}

DWORD GetTickCount()
{
    return timeGetTime();
}

ULONGLONG GetTickCount64()
{
    return monotonic_ns() / 1000000ULL;
}

UINT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    // One count is 100 ns, which must match the 10,000,000 per second that
    // QueryPerformanceFrequency reports.
    count->QuadPart = static_cast<LONGLONG>(monotonic_ns() / 100ULL);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 10000000LL;
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted sleep leaves the remaining time in ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
