#include "win/thread_affinity.h"

#include <gtest/gtest.h>

#include "windows.h"

namespace {

TEST(ThreadAffinity, CheckedAndAnsweredButNotApplied)
{
    // The test may itself run confined to some processors (taskset, a
    // container's cpuset): it asks for the lowest one it is allowed.
    const DWORD_PTR allowed = SetThreadAffinityMask(GetCurrentThread(), ~DWORD_PTR(0));
    ASSERT_NE(allowed, 0u);
    const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), allowed & (~allowed + 1));
    EXPECT_EQ(before, allowed);
    // The mask is left as it was: asking again gives the same answer.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), before), before);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetThreadAffinityMask(reinterpret_cast<HANDLE>(0x1234), 1), 0u);
}

} // namespace
