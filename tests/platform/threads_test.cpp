/*
 * Checks per-thread and per-owner state behind the Windows-style calls: the random generator,
 * recursive locks, thread-local slots and the performance counter. Helper threads are joined at
 * once, so their results can be read without further locking.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Rand, RuntimeGeneratorSequencePerThread)
{
    platform::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(platform::rand(), e);
    // After this seed and one draw, a generator shared between threads could not give the helper
    // thread 41, the first value for seed 1.
    platform::srand(12345);
    int first = platform::rand();
    // Another thread starts with seed 1 and leaves this thread's state alone.
    std::thread([] { EXPECT_EQ(platform::rand(), 41); }).join();
    platform::srand(12345);
    EXPECT_EQ(platform::rand(), first);
}

TEST(CriticalSection, ReentrantAndExclusive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    EXPECT_EQ(cs.RecursionCount, 2);
    bool other = true;
    // The owner would get in again by recursion, so exclusion shows only from another thread.
    // `other` starts true, so false proves the call ran.
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other);
    // Two successful entries need two leaves before another thread can get in.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        if (other)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&cs);
}

TEST(Tls, SlotsArePerThreadAndClearedWhenReused)
{
    DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    int value = 0;
    EXPECT_TRUE(TlsSetValue(index, &value));
    std::thread([&] { EXPECT_EQ(TlsGetValue(index), nullptr); }).join();
    EXPECT_EQ(TlsGetValue(index), &value);
    EXPECT_TRUE(TlsFree(index));
    // Null is also what an empty live slot returns; the last error tells them apart: invalid
    // parameter for a freed slot, success for the reallocated one below.
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DWORD again = TlsAlloc();
    EXPECT_EQ(again, index);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    TlsFree(again);
}

TEST(Time, CounterIsMonotonicAtTenMegahertz)
{
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    QueryPerformanceCounter(&a);
    Sleep(0);
    QueryPerformanceCounter(&b);
    // Equality is allowed, as both reads may fall in the same 100 ns tick.
    EXPECT_GE(b.QuadPart, a.QuadPart);
}

} // namespace
