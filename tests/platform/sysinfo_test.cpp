/*
 * Checks that the memory query gives figures that agree with one another, and that it fails for a
 * null record or one whose length was not set.
 */
#include "windows.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalMemoryStatusEx, ReportsPhysicalMemoryConsistently)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_GE(status.ullTotalPageFile, status.ullTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_EQ(status.dwLength, sizeof status);
}

TEST(GlobalMemoryStatusEx, RefusesARecordWithoutItsLength)
{
    // Zeroed, so dwLength is 0, which alone must make the call fail.
    MEMORYSTATUSEX status{};
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GlobalMemoryStatusEx(nullptr));
}

} // namespace
