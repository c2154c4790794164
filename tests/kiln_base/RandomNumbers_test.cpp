/*
 * Checks the two random number sources, the reentrant lock and the timer. Random numbers come from
 * the twister inside a drawing scope and from the runtime's generator outside it, with the seeds,
 * the scope depth and the saved state shared by the whole process. Each random test therefore
 * seeds first and leaves the scope before it ends.
 */
#include "kiln/base/CriticalSection.h"
#include "kiln/base/MersenneTwister.h"
#include "kiln/base/PerformanceTimer.h"
#include "kiln/base/RandomNumbers.h"
#include "windows.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(RandomNumbers, DrawingScopeDrawsFromTheTwisterOnly)
{
    Kiln::SeedRandom(99);
    platform::srand(7);
    Kiln::MersenneTwister twister;
    twister.Seed(99);
    // The runtime's first two numbers are read ahead, and seeding again with 7 rewinds the
    // sequence for the calls under test.
    platform::srand(7);
    int runtimeFirst = platform::rand();
    int runtimeSecond = platform::rand();
    platform::srand(7);

    Kiln::ChangeDrawScope(false);
    Kiln::ChangeDrawScope(false);
    EXPECT_EQ(Kiln::RandomNumber(), static_cast<int>(twister.Next()));
    // Depth falls from 2 to 1, so the next number still comes from the twister.
    Kiln::ChangeDrawScope(true);
    EXPECT_EQ(Kiln::RandomNumber(), static_cast<int>(twister.Next()));
    Kiln::ChangeDrawScope(true);
    // Leaving more often than entering stays at depth 0.
    Kiln::ChangeDrawScope(true);
    // Outside the scope the runtime's sequence continues untouched by drawing.
    EXPECT_EQ(Kiln::RandomNumber(), runtimeFirst);
    Kiln::ChangeDrawScope(false);
    Kiln::ChangeDrawScope(true);
    EXPECT_EQ(Kiln::RandomNumber(), runtimeSecond);
}

TEST(RandomNumbers, SaveAndRestoreRewindTheTwister)
{
    Kiln::SeedRandom(1234);
    Kiln::ChangeDrawScope(false);
    // One draw before saving puts the saved position inside the sequence, so restoring cannot pass
    // by merely seeding again.
    Kiln::RandomNumber();
    Kiln::SaveRandomState();
    std::vector<int> first;
    // 700 draws outrun the usual 624-word twister state, so the replay also crosses a refill.
    for (int i = 0; i < 700; ++i)
        first.push_back(Kiln::RandomNumber());
    Kiln::RestoreRandomState();
    for (int i = 0; i < 700; ++i)
        EXPECT_EQ(Kiln::RandomNumber(), first[static_cast<size_t>(i)]);
    Kiln::ChangeDrawScope(true);
}

TEST(CriticalSection, ReentrantAndExclusive)
{
    Kiln::CriticalSection section;
    section.Enter();
    section.Enter();
    bool otherGotIt = true;
    // The attempt needs a second thread, since the owner would simply enter again. Joining first
    // makes the result ready to read.
    std::thread other([&] { otherGotIt = section.TryEnter(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    // Two entries need two leaves; with one missing, the workers below would wait forever.
    section.Leave();
    section.Leave();

    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                Kiln::AutoCriticalSection hold(section);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 4000);
}

TEST(PerformanceTimer, StoppedTimerKeepsItsDuration)
{
    Kiln::PerformanceTimer timer;
    EXPECT_EQ(timer.ElapsedMilliseconds(), 0.0);
    timer.Stop();
    EXPECT_EQ(timer.ElapsedMilliseconds(), 0.0);
    timer.Start();
    Sleep(2);
    double running = timer.ElapsedMilliseconds();
    EXPECT_GT(running, 0.0);
    timer.Stop();
    double stopped = timer.ElapsedMilliseconds();
    // The stop comes after the running reading, so the duration may have grown but not shrunk.
    EXPECT_GE(stopped, running);
    Sleep(2);
    EXPECT_EQ(timer.ElapsedMilliseconds(), stopped);
}

} // namespace
