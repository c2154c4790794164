// A button on a shown screen in a real window: a private Xvfb server, and
// the body run in a child process of this program, since SDL's video driver
// is chosen once per process (and CTest chooses "dummy"). The click goes
// through the window procedure, the widget manager, the input processor and
// the screen system to the button.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "XvfbChild.h"
#include "kiln/widgets/WidgetManager.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "windows.h"

namespace {

TEST(ControlsRealDisplay, ButtonClickUnderXvfb)
{
    const xvfb_child::Result run =
        xvfb_child::run("ControlsRealDisplayChild.DISABLED_OnXvfb", "1024x768x24", 120);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the button test on " << run.display << " failed (see its output above)";
}

TEST(ControlsRealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    app_test::ClockApp app;
    app.mProductName = "KilnControlsXvfb";
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    ShowWindow(app.mMainWindow, SW_SHOW);
    SetForegroundWindow(app.mMainWindow);
    {
        gui_test::Log log;
        orvel::kiln::ScreenSystem system(app.mWidgetManager.get());
        auto screen = boost::make_shared<gui_test::LogScreen>(log, "s");
        system.push(screen);
        system.calculate();
        screen->control().set_dimensions({app.mWidth, app.mHeight});

        gui_test::Log trace;
        orvel::kiln::ImagePushButton button;
        screen->control().attach(&button);
        button.set_position({200, 150});
        button.set_dimensions({100, 80});
        button.set_normal_image(controls_test::solid_image(4, 4));
        button.set_activation_callback([&trace](bool on) { trace.push_back(on ? "activated" : "deactivated"); });
        button.set_callback([&trace] { trace.push_back("press"); });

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
        const auto pressed = [&] { return std::find(trace.begin(), trace.end(), "press") != trace.end(); };
        for (int i = 0; i < 200 && !pressed(); ++i) {
            app.mUpdateState = Kiln::UPDATESTATE_MESSAGES;
            app.UpdateAppStep(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The server's own pointer may report a move away afterwards.
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(gui_test::Log(trace.begin(), trace.begin() + 2), (gui_test::Log{"activated", "press"}));
        screen->control().detach();
        button.detach();
    }
}

} // namespace
