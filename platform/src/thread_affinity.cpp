/*
 * Hands out a fixed pseudo handle for the calling thread and answers affinity requests for that
 * handle alone, returning the thread's current CPU mask, or 0 with the last error set.
 */
#include "win/thread_affinity.h"

#include "win/errors.h"

#include <pthread.h>
#include <sched.h>

#include <cstdint>

namespace {

HANDLE current_thread_pseudo_handle()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

} // namespace

HANDLE GetCurrentThread()
{
    return current_thread_pseudo_handle();
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    cpu_set_t current;
    CPU_ZERO(&current);
    if (thread != current_thread_pseudo_handle() ||
        pthread_getaffinity_np(pthread_self(), sizeof current, &current) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD_PTR current_mask = 0;
    // Stops at the width of the mask: with a 64-bit DWORD_PTR, CPUs 64 and up are left out.
    for (unsigned i = 0; i < sizeof(DWORD_PTR) * 8 && i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &current))
            current_mask |= DWORD_PTR(1) << i;
    if ((mask & current_mask) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return current_mask;
}
