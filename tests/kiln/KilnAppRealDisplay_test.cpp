// The application on a real X display: a private Xvfb server, and the body
// run in a child process of this program, since SDL's video driver is
// chosen once per process (and CTest chooses "dummy"). The application opens
// its window, draws a widget through the renderer and takes mouse and
// keyboard input through its window procedure.

#include "KilnAppTestSupport.h"
#include "WidgetTestSupport.h"

#include "kiln/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int FreeDisplay()
{
    for (int n = 131; n < 400; ++n)
        if (!Exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !Exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
    return -1;
}

int WaitFor(pid_t pid, int seconds)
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

TEST(KilnAppRealDisplay, WindowDrawingAndInputUnderXvfb)
{
    const int display = FreeDisplay();
    ASSERT_GT(display, 0) << "no free X display number";
    const std::string name = ":" + std::to_string(display);
    const pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 1000 && !Exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool started = Exists(socket);

    // SDL's X11 driver opens the session bus, whose library keeps a buffer
    // that the leak checker cannot see freed.
    const std::string suppressions = "/tmp/kiln_app_xvfb_lsan_" + std::to_string(::getpid()) + ".supp";
    if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libdbus-1.so\n", f);
        std::fclose(f);
    }
    int result = -1;
    if (started) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
            ::setenv("DISPLAY", name.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::execl("/proc/self/exe", "test_kiln", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=KilnAppRealDisplayChild.DISABLED_OnXvfb", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        result = child > 0 ? WaitFor(child, 120) : -1;
    }
    ::kill(server, SIGTERM);
    WaitFor(server, 10);
    ::unlink(suppressions.c_str());
    ASSERT_TRUE(started) << "Xvfb did not start on " << name;
    EXPECT_EQ(result, 0) << "the application test on " << name << " failed (see its output above)";
}

// Run by the test above in a process of its own, on the Xvfb display.
TEST(KilnAppRealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    app_test::ClockApp app;
    app.mProductName = "KilnXvfbProduct";
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    ASSERT_TRUE(app.mDeviceReady);
    ASSERT_NE(platform::sdl_window_of(app.mMainWindow), nullptr);
    ShowWindow(app.mMainWindow, SW_SHOW);
    SetForegroundWindow(app.mMainWindow);

    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 200, 150, 100, 80);
    widget.fill = Kiln::Color(200, 40, 40);
    widget.mWantsFocus = true;
    app.mWidgetManager->AddChild(&widget);

    // Drawn through the drawing state into the renderer's screen image and
    // presented into the window.
    app.now += 1000;
    ASSERT_TRUE(app.DrawDirtyStuff());
    EXPECT_EQ(app.mDrawCount, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "w:draw"), log.end());

    // Input as the windowing layer reports it, through the window procedure,
    // the queue and the loop to the widget.
    auto event = [&](platform::InputEvent::Kind kind) {
        platform::InputEvent e;
        e.kind = kind;
        e.window = app.mMainWindow;
        e.x = 220;
        e.y = 170;
        e.button = 1;
        return e;
    };
    platform::inject_input(event(platform::InputEvent::Kind::mouse_move));
    platform::inject_input(event(platform::InputEvent::Kind::button_down));
    platform::inject_input(event(platform::InputEvent::Kind::button_up));
    platform::InputEvent key = event(platform::InputEvent::Kind::key_down);
    key.key = 'G';
    platform::inject_input(key);
    key.kind = platform::InputEvent::Kind::key_up;
    platform::inject_input(key);
    const auto has = [&](const std::string& e) {
        return std::find(log.begin(), log.end(), "w:" + e) != log.end();
    };
    for (int i = 0; i < 200 && !has("keyup 71"); ++i) {
        app.mUpdateState = Kiln::UPDATESTATE_MESSAGES;
        app.UpdateAppStep(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(has("press 20,20 b0 c1"));
    EXPECT_TRUE(has("release 20,20 b0 c1"));
    EXPECT_TRUE(has("keydown 71"));
    EXPECT_TRUE(has("keyup 71"));
    app.mWidgetManager->RemoveChild(&widget);
}

} // namespace
