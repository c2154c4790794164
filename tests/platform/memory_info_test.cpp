/*
 * Compares the process's memory figures before, during and after a 64 MiB allocation, then checks
 * that calls with a null process or a short record fail with their own error codes.
 */
#include "win/memory_info.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <memory>

TEST(MemoryInfo, ProcessFiguresGrowWithAllocationsAndKeepTheirPeak)
{
    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
    EXPECT_EQ(before.cb, sizeof before);
    EXPECT_GT(before.WorkingSetSize, 0u);
    EXPECT_GT(before.PagefileUsage, 0u);

    const size_t size = 64u << 20;
    std::unique_ptr<char[]> block(new char[size]);
    // Writing one byte every 4096 touches each page, since new char[] leaves the memory unwritten.
    for (size_t i = 0; i < size; i += 4096)
        block[i] = char(i);
    PROCESS_MEMORY_COUNTERS during{};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &during, sizeof during));
    // Asks for only 32 MiB of growth, leaving slack for other memory changes.
    EXPECT_GE(during.PagefileUsage, before.PagefileUsage + size / 2);
    block.reset();
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
    // The block is gone by now, so the peak must remember the earlier usage.
    EXPECT_GE(after.PeakPagefileUsage, during.PagefileUsage);
    EXPECT_GE(after.PeakWorkingSetSize, after.WorkingSetSize);
}

TEST(MemoryInfo, RefusesOtherProcessesAndShortRecords)
{
    PROCESS_MEMORY_COUNTERS counters{};
    EXPECT_FALSE(GetProcessMemoryInfo(nullptr, &counters, sizeof counters));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters - 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
