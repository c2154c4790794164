/*
 * Checks the conversion from clock ticks to milliseconds, that successive reads do not go down,
 * and what calibration leaves behind as the frequency. Expected values are built from the
 * frequency reported at run time, so they hold on any machine.
 */
#include "orvel/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, OneSecondOfTicksIsOneThousandMilliseconds)
{
    uint64_t frequency = orvel::clock_frequency();
    ASSERT_GT(frequency, 0u);
    EXPECT_EQ(orvel::clock_ticks_to_ms(frequency), 1000u);
    EXPECT_EQ(orvel::clock_ticks_to_ms(frequency * 3), 3000u);
    // The division rounds down: one tick short of a second is still 999 ms.
    EXPECT_EQ(orvel::clock_ticks_to_ms(frequency - 1), 999u);
    // Large counts (a cycle counter after weeks of uptime) do not overflow.
    EXPECT_EQ(orvel::clock_ticks_to_ms(frequency * 1000000), 1000000000u);
}

TEST(Clock, NeverRunsBackwardsOnOneThread)
{
    uint64_t previous = orvel::clock_now();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = orvel::clock_now();
        // Two reads may fall on the same tick, so equal values are accepted.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

TEST(Clock, ProbeWithoutMeasurementLeavesTheFrequencyUnset)
{
    orvel::CycleClock clock;
    clock.calibrate(-1, 1);
    EXPECT_EQ(clock.frequency(), 0u);

    orvel::CycleClock measured;
    measured.calibrate(0, 3);
    // Whether the counter is usable depends on the machine, so both outcomes are accepted, each
    // with its own frequency.
    if (measured.usable())
        EXPECT_GT(measured.frequency(), 0u);
    else
        EXPECT_EQ(measured.frequency(), orvel::CycleClock::fallback_frequency);
}

} // namespace

TEST(Clock, TicksAndMillisecondsUnderTheirSecondNames)
{
    const uint64_t frequency = orvel::clock_frequency();
    EXPECT_EQ(orvel::ticks_to_milliseconds(frequency), 1000u);
    EXPECT_EQ(orvel::ticks_to_milliseconds(frequency / 1000 - 1), 0u);
    const uint64_t first = orvel::clock_ticks();
    EXPECT_GE(orvel::clock_ticks(), first);
}
