#pragma once
// The engine's high-resolution clock for short intervals (the profiler, video
// timing). It counts processor cycles when the cycle counter can be read, else
// the performance counter, else milliseconds. The cycle rate is measured once
// per process, on the first call, against the performance counter; the
// measurement never changes the process's priority, so on a busy machine it
// is a best estimate rather than an exact one. After that the clock is read
// without locks from any thread.

#include <cstdint>

namespace orvel {

uint64_t clock_now();
// Ticks per second of clock_now.
uint64_t clock_frequency();
// Whole milliseconds.
uint64_t clock_ticks_to_ms(uint64_t ticks);

// The same clock under the names the video and sound code use: the tick
// count, and ticks as whole milliseconds (truncated).
inline uint64_t clock_ticks()
{
    return clock_now();
}
inline uint64_t ticks_to_milliseconds(uint64_t ticks)
{
    return clock_ticks_to_ms(ticks);
}

class CycleClock
{
public:
    // flags bit value 2 asks for the frequency measurement as well as the probe.
    static constexpr unsigned measure_frequency = 2;

    // The probe and, with measure_frequency, the rate measurement. A negative
    // processor runs them on the calling thread, any other on a thread of
    // their own that the caller waits for.
    void calibrate(int processor, unsigned flags);

    bool usable() const { return usable_; }
    uint64_t frequency() const { return frequency_; }

    // The cycle counter of the processor the caller runs on.
    static uint64_t read_cycles();

    // What a measurement gives when it cannot be made.
    static constexpr uint64_t fallback_frequency = 100000000;

private:
    void work(unsigned flags);
    uint64_t measure() const;

    uint64_t frequency_ = 0;
    bool usable_ = false;
};

} // namespace orvel
