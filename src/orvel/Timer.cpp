/*
 * Measures time in ticks of a system counter and turns them into milliseconds on request. A
 * running timer keeps the counter value at which it would read zero; pausing stores the ticks
 * reached instead, and resuming turns them back into such a starting point. The choice of counter
 * is made once, so that timer_now and timer_frequency agree on the unit.
 */
#include "orvel/Timer.h"

#include "windows.h"

namespace orvel {

namespace {

bool has_performance_counter()
{
    static const bool has = [] {
        LARGE_INTEGER f{};
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0;
    }();
    return has;
}

} // namespace

int64_t timer_frequency()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER f{};
        if (has_performance_counter() && QueryPerformanceFrequency(&f))
            return static_cast<int64_t>(f.QuadPart);
        // The fallback counter counts milliseconds, hence 1000 ticks per second.
        return int64_t{1000};
    }();
    return frequency;
}

int64_t timer_now()
{
    if (has_performance_counter()) {
        LARGE_INTEGER c{};
        QueryPerformanceCounter(&c);
        return c.QuadPart;
    }
    return static_cast<int64_t>(GetTickCount64());
}

Timer::Timer() : reference_(timer_now()) {}

void Timer::restart(int64_t value)
{
    const int64_t now = timer_now();
    // At a count of 5000, a value of 2000 puts the reference at 3000.
    reference_ = value < now ? now - value : 0;
    kept_ = value;
}

uint64_t Timer::elapsed_ms() const
{
    const int64_t ticks = paused_ ? kept_ : timer_now() - reference_;
    if (ticks <= 0)
        return 0;
    // 128-bit product: a counter at 10 MHz overflows 64 bits times 1000 after
    // about 29 years of uptime, but a restart value can be anything.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000u
                                 / static_cast<uint64_t>(timer_frequency()));
}

void Timer::pause()
{
    // A second pause would otherwise add the time since the first one to kept_.
    if (paused_)
        return;
    kept_ = timer_now() - reference_;
    paused_ = true;
}

void Timer::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    // Leaves the paused time out: 300 ticks kept and a resume at 9000 give a reference of 8700.
    reference_ = timer_now() - kept_;
}

} // namespace orvel
