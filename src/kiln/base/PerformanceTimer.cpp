/*
 * Turns performance counter ticks into milliseconds: Start takes a reference reading, and Measure,
 * shared by Stop and ElapsedMilliseconds, stores the time since then.
 */
#include "kiln/base/PerformanceTimer.h"

#include "windows.h"

namespace Kiln {

namespace {

int64_t Counter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

void PerformanceTimer::Start()
{
    m_running = true;
    m_start = Counter();
}

void PerformanceTimer::Measure()
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return;
    // Scaled before the division: 5000 ticks at 10000000 per second become 5000000 and then 0.5
    // ms.
    int64_t ticks = (Counter() - m_start) * 1000;
    m_duration = static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

void PerformanceTimer::Stop()
{
    if (!m_running)
        return;
    Measure();
    m_running = false;
}

double PerformanceTimer::ElapsedMilliseconds()
{
    if (m_running)
        Measure();
    return m_duration;
}

} // namespace Kiln
