#pragma once
// A millisecond stopwatch over the performance counter (or the millisecond
// tick count on a machine without one). It can be paused and resumed; while
// paused it keeps reading the time it had reached.

#include <cstdint>

namespace orvel {

// Ticks per second of the counter the timers read; read once and kept.
int64_t timer_frequency();
// The counter the timers read.
int64_t timer_now();

class Timer
{
public:
    // Starts running from zero.
    Timer();

    // Afterwards the timer reads `value` ticks; the paused state is kept.
    void restart(int64_t value);
    uint64_t elapsed_ms() const;
    void pause();
    void resume();
    bool paused() const { return paused_; }

private:
    int64_t reference_ = 0;
    int64_t kept_ = 0;
    bool paused_ = false;
};

} // namespace orvel
