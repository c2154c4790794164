#include "win/thread_affinity.h"

#include <gtest/gtest.h>

#include "windows.h"

namespace {

TEST(ThreadAffinity, CheckedAndAnsweredButNotApplied)
{
    const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), 1);
    ASSERT_NE(before, 0u);
    // The mask is left as it was: asking again gives the same answer.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), before), before);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetThreadAffinityMask(reinterpret_cast<HANDLE>(0x1234), 1), 0u);
}

} // namespace
