/*
 * Checks that a timer can start from a given number of ticks and keeps its reading while paused.
 * Running timers are compared by bounds, since time passes between two readings.
 */
#include "orvel/Timer.h"

#include <gtest/gtest.h>

namespace {

TEST(Timer, PausedTimerKeepsWhatItReached)
{
    orvel::Timer t;
    t.pause();
    t.restart(orvel::timer_frequency() * 3);  // three seconds, still paused
    EXPECT_TRUE(t.paused());
    EXPECT_EQ(t.elapsed_ms(), 3000u);
    EXPECT_EQ(t.elapsed_ms(), 3000u);
}

TEST(Timer, ResumeContinuesFromTheKeptValue)
{
    orvel::Timer t;
    t.restart(orvel::timer_frequency() * 2);
    const uint64_t running = t.elapsed_ms();
    EXPECT_GE(running, 2000u);
    t.pause();
    const uint64_t kept = t.elapsed_ms();
    EXPECT_GE(kept, running);
    t.resume();
    EXPECT_FALSE(t.paused());
    EXPECT_GE(t.elapsed_ms(), kept);
    t.pause();
    t.pause();  // a second pause keeps the first reading
    EXPECT_GE(t.elapsed_ms(), kept);
}

TEST(Timer, RestartToZeroReadsNearZero)
{
    orvel::Timer t;
    t.restart(orvel::timer_frequency() * 100);
    // The second restart must drop the 100 seconds set before; the bound of one second leaves room
    // for a slow machine.
    t.restart(0);
    EXPECT_LT(t.elapsed_ms(), 1000u);
    EXPECT_GT(orvel::timer_frequency(), 0);
}

} // namespace
