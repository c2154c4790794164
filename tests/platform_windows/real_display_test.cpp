// The windowing layer on a real X display: a private Xvfb server, and the
// test body run in a child process of this program, since SDL's video
// driver is chosen once per process (and CTest chooses "dummy").

#include "WindowFixture.h"

#include "XvfbChild.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(RealDisplay, WindowsAndInputUnderXvfb)
{
    const xvfb_child::Result run = xvfb_child::run("RealDisplayChild.DISABLED_OnXvfb", "800x600x24", 91, 60);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the window test on " << run.display << " failed (see its output above)";
}

using RealDisplayChild = WindowTest;

// Run by the test above in a process of its own, on the Xvfb display.
TEST_F(RealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    HWND w = make(L"TestClicks", WS_POPUP | WS_VISIBLE, 100, 80, 200, 100);
    ASSERT_NE(w, nullptr);

    // The pointer moved for real comes back through SDL as a mouse message
    // in client coordinates.
    std::vector<Seen> moves;
    for (int i = 0; i < 500 && moves.empty(); ++i) {
        if (i % 50 == 0)
            SetCursorPos(100 + 10 + i / 50, 80 + 20);
        for (const Seen& s : only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE))
            moves.push_back(s);
        if (moves.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().window, w);
    EXPECT_GE(GET_X_LPARAM(moves.back().lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lparam), 20);

    // Moving and re-styling the window keeps the layer's rectangle.
    ASSERT_TRUE(SetWindowPos(w, nullptr, 50, 40, 320, 240, SWP_NOZORDER));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 370);
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    SetCursor(hand);
    EXPECT_EQ(GetCursor(), hand);

    // Full screen and back.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 800, 600, 0));
    pump();
    ASSERT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 64, 64, 320, 240, 0));
    pump();
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
}

} // namespace
