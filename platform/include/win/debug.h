#pragma once
// The debugger's output channel and the runtime's random numbers.

#include "win/types.h"

// Debugger output goes to stderr when the environment variable
// ORVEL_DEBUG_OUTPUT is set to a non-empty value, else nowhere.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

// True when a tracer (a debugger) is attached to the process, or when
// ORVEL_DEBUG_OUTPUT asks for debugger output, which then stands for one.
BOOL IsDebuggerPresent();

namespace platform {

// The Windows C runtime's generator, so that recorded demos replay exactly:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7fff. Each
// thread has its own state, seeded 1 at the thread's start, as in the
// multi-threaded runtime.
constexpr int rand_max = 0x7fff;
int rand();
void srand(unsigned int seed);

} // namespace platform
