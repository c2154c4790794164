#pragma once
// Clocks and sleeping, all over the monotonic clock.

#include "win/types.h"

#define TIMERR_NOERROR 0

// Milliseconds of the monotonic clock, wrapping at 2^32 like the system's.
DWORD timeGetTime();
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The timer resolution is always fine on Linux: both only answer TIMERR_NOERROR.
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);

// Ticks of the monotonic clock at 10 MHz, the frequency QueryPerformanceFrequency reports.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Sleeps at least the milliseconds given; 0 yields the processor.
void Sleep(DWORD milliseconds);
