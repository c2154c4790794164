#pragma once
// Processor affinity of threads. On Windows the program pins its main thread
// to the first processor because the performance counter could disagree
// between processors. Here the counter (CLOCK_MONOTONIC) agrees everywhere,
// and a Linux thread passes its mask on to every thread it creates, which
// would pin the loader and cursor threads to one processor as well; so the
// request is checked and answered but the mask is left as it is.

#include "win/types.h"

// A pseudo-handle that stands for the calling thread; never closed.
HANDLE GetCurrentThread();
// Only the calling thread's pseudo-handle and a mask naming a processor the
// thread may run on are accepted. Returns the thread's current mask, or 0
// with ERROR_INVALID_PARAMETER.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
