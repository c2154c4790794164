// The windowing layer on a real X display: a private Xvfb server, and the
// test body run in a child process of this program, since SDL's video
// driver is chosen once per process (and CTest chooses "dummy").

#include "WindowFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int free_display()
{
    for (int n = 91; n < 400; ++n)
        if (!exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
    return -1;
}

// Waits for a child up to the time given; kills it when it takes longer.
int wait_for(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(RealDisplay, WindowsAndInputUnderXvfb)
{
    int display = free_display();
    ASSERT_GT(display, 0) << "no free X display number";
    std::string name = ":" + std::to_string(display);
    pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 1000 && !exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool started = exists(socket);

    // SDL's X11 driver opens the session bus, whose library keeps a buffer
    // that the leak checker cannot see freed.
    std::string suppressions = "/tmp/orvel_xvfb_lsan_" + std::to_string(::getpid()) + ".supp";
    if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libdbus-1.so\n", f);
        std::fclose(f);
    }
    int result = -1;
    if (started) {
        pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
            ::setenv("DISPLAY", name.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::execl("/proc/self/exe", "test_platform", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=RealDisplayChild.DISABLED_OnXvfb", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        result = child > 0 ? wait_for(child, 60) : -1;
    }
    ::kill(server, SIGTERM);
    wait_for(server, 10);
    ::unlink(suppressions.c_str());
    ASSERT_TRUE(started) << "Xvfb did not start on " << name;
    EXPECT_EQ(result, 0) << "the window test on " << name << " failed (see its output above)";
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
