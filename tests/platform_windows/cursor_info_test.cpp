/*
 * Checks that GetCursorInfo refuses a structure whose cbSize is not set, and that CURSOR_SHOWING
 * follows the sign of the counter ShowCursor returns and comes back once the counter is restored.
 */
#include "win/cursor_info.h"

#include <gtest/gtest.h>

#include "windows.h"

namespace {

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
