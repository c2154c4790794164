/*
 * Writes debug text to stderr as UTF-8 when the environment asks for it, reports whether a
 * debugger is present, and keeps a separate random number state for each thread.
 */
#include "win/debug.h"
#include "win/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool debug_output_wanted()
{
    const char* env = std::getenv("ORVEL_DEBUG_OUTPUT");
    // A variable set to an empty string counts as unset.
    return env && *env;
}

bool tracer_attached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

thread_local unsigned int rand_state = 1;

} // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (!text || !debug_output_wanted())
        return;
    std::string utf8 = platform::ansi_to_utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void OutputDebugStringW(LPCWSTR text)
{
    if (!text || !debug_output_wanted())
        return;
    std::string utf8 = platform::wide_to_utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

BOOL IsDebuggerPresent()
{
    return debug_output_wanted() || tracer_attached();
}

namespace platform {

int rand()
{
    // From the starting state 1 the state becomes 2745024, whose bits 16 to 30 give 41; results
    // stay within 0 to 32767.
    rand_state = rand_state * 214013u + 2531011u;
    return static_cast<int>((rand_state >> 16) & 0x7fff);
}

void srand(unsigned int seed)
{
    rand_state = seed;
}

} // namespace platform
