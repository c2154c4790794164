// The application on a real X display: a private Xvfb server, and the body
// run in a child process of this program, since SDL's video driver is
// chosen once per process (and CTest chooses "dummy"). The application opens
// its window, draws a widget through the renderer and takes mouse and
// keyboard input through its window procedure.

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include "XvfbChild.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(KilnAppRealDisplay, WindowDrawingAndInputUnderXvfb)
{
    const xvfb_child::Result run =
        xvfb_child::run("KilnAppRealDisplayChild.DISABLED_OnXvfb", "1024x768x24", 120);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the application test on " << run.display << " failed (see its output above)";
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
