/*
 * Supplies a tick count, its rate and a conversion to milliseconds from the cycle counter, the
 * performance counter or GetTickCount. The first request for a time or rate calibrates one shared
 * CycleClock, and later ones just read the result. clock_now and clock_frequency test the sources
 * in the same order, because a count means nothing with another source's rate.
 */
#include "orvel/Clock.h"

#include "windows.h"

#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define ORVEL_HAS_CYCLE_COUNTER 1
#else
#define ORVEL_HAS_CYCLE_COUNTER 0
#endif

namespace orvel {

namespace {

CycleClock& cycle_clock()
{
    static CycleClock clock;
    static std::once_flag calibrated;
    // Flags 3 include bit 2, so the rate is measured, and processor 0 is not negative, so a worker
    // thread does it. Concurrent first callers wait here until it has finished.
    std::call_once(calibrated, [] { clock.calibrate(0, 3); });
    return clock;
}

} // namespace

uint64_t CycleClock::read_cycles()
{
#if ORVEL_HAS_CYCLE_COUNTER
    return __rdtsc();
#else
    return 0;
#endif
}

void CycleClock::calibrate(int processor, unsigned flags)
{
    usable_ = false;
    frequency_ = 0;
    if (processor < 0) {
        work(flags);
        return;
    }
    std::thread worker([this, flags] { work(flags); });
    worker.join();
}

void CycleClock::work(unsigned flags)
{
    // Reading the counter cannot fault here: it is either compiled in or not.
    usable_ = ORVEL_HAS_CYCLE_COUNTER != 0;
    // measure() tests usable_, so that must be set by now. Without the flag the frequency stays 0.
    if (flags & measure_frequency)
        frequency_ = measure();
}

uint64_t CycleClock::measure() const
{
    LARGE_INTEGER performance_frequency;
    if (!usable_ || !QueryPerformanceFrequency(&performance_frequency) || performance_frequency.QuadPart <= 0)
        return fallback_frequency;
    constexpr int rounds = 20;
    constexpr int reads = 1000;
    unsigned __int128 sum = 0;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER p0, p1;
        QueryPerformanceCounter(&p0);
        uint64_t c0 = read_cycles();
        for (int i = 0; i < reads; ++i)
            QueryPerformanceCounter(&p1);
        uint64_t c1 = read_cycles();
        uint64_t elapsed = static_cast<uint64_t>(p1.QuadPart - p0.QuadPart);
        // Dividing by zero ticks is impossible, so one such round gives up the whole measurement.
        if (elapsed == 0)
            return fallback_frequency;
        // At 10,000,000 counter ticks per second, a round of 1,000 ticks and 300,000 cycles gives
        // 300,000 * 10,000,000 / 1,000 = 3,000,000,000 cycles per second.
        sum += static_cast<unsigned __int128>(c1 - c0) *
               static_cast<uint64_t>(performance_frequency.QuadPart) / elapsed;
    }
    return static_cast<uint64_t>(sum / rounds);
}

uint64_t clock_now()
{
    if (cycle_clock().usable())
        return CycleClock::read_cycles();
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter))
        return static_cast<uint64_t>(counter.QuadPart);
    return GetTickCount();
}

uint64_t clock_frequency()
{
    const CycleClock& clock = cycle_clock();
    if (clock.usable())
        return clock.frequency();
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        return static_cast<uint64_t>(frequency.QuadPart);
    return 1000;
}

uint64_t clock_ticks_to_ms(uint64_t ticks)
{
    static const uint64_t frequency = clock_frequency();
    // 128 bits: cycle counts since boot times 1000 overflow 64 bits in weeks.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000 / frequency);
}

} // namespace orvel
