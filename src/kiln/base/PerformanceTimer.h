#pragma once
// A millisecond stopwatch over the performance counter.

#include <cstdint>

namespace Kiln {

class PerformanceTimer
{
public:
    void Start();
    // Keeps the elapsed time; does nothing when not running.
    void Stop();
    // While running, the time so far (without stopping); else the time kept
    // by the last Stop.
    double ElapsedMilliseconds();

private:
    void Measure();

    int64_t m_start = 0;
    double m_duration = 0;
    bool m_running = false;
};

} // namespace Kiln
