#include "win/thread_affinity.h"
#include "win/cursor_info.h"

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

TEST(CursorInfo, ShowingFollowsTheDisplayCounter)
{
    CURSORINFO info{};
    EXPECT_FALSE(GetCursorInfo(&info));
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetCursorInfo(&info));
    const bool shown = info.flags & CURSOR_SHOWING;
    const int count = ShowCursor(FALSE);
    ASSERT_TRUE(GetCursorInfo(&info));
    EXPECT_EQ((info.flags & CURSOR_SHOWING) != 0, count >= 0);
    ShowCursor(TRUE);
    ASSERT_TRUE(GetCursorInfo(&info));
    EXPECT_EQ((info.flags & CURSOR_SHOWING) != 0, shown);
}

} // namespace
