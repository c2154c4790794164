// The screen system behind the engine application's window, driven headless
// by injected input: the platform turns it into window messages, the
// framework's procedure hands them to the widget manager and the input
// processor, and the App tells the screen system every message. Hover (a rest
// timer of "app/@mouse_hover_time"), the tooltip's leave test on the
// non-client mouse move, key states, click codes and Escape are checked as
// a control and the top screen see them.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "AppTestSupport.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "orvel_kiln_gui/widgets/TooltipHidden.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

#include "windows.h"

namespace {

using namespace app_test;
using namespace orvel::kiln;

// Records the class of each event it is offered, handling none of them.
class Recorder : public Control
{
public:
    AcceptResult accepts(const events::Event&) override { return AcceptResult().set(true); }
    HandleResult handle(const events::Event& event) override
    {
        std::string name = typeid(event).name();
        for (const char* known :
             {"PositionEvent", "SelectPressEvent", "SelectReleaseEvent", "OpenEventA", "ContextPressEvent",
              "ContextReleaseEvent", "KeyPressEvent", "KeyReleaseEvent"})
            if (name.find(known) != std::string::npos)
                name = known;
        if (auto* key = dynamic_cast<const KeyEvent*>(&event))
            name += " " + std::to_string(key->key()) + (key->key_down(key->key()) ? " held" : " up");
        seen.push_back(name);
        return HandleResult(false);
    }
    std::vector<std::string> seen;
};

class Tip : public Control, public TooltipHidden
{
public:
    explicit Tip(int& hidden) : hidden_(hidden) { set_dimensions({40, 20}); }
    void on_hidden() override { ++hidden_; }

private:
    int& hidden_;
};

// The App's screen system with the widget manager's input, as a game's is.
class ScreensApp : public TestApp
{
public:
    using TestApp::TestApp;
    std::unique_ptr<ScreenSystem> create_root_screen() override
    {
        auto made = std::make_unique<FakeScreens>(events, mWidgetManager.get());
        screens = made.get();
        return made;
    }
};

// The window's messages, then the input the framework deferred from them
// (as its loop delivers it in the next step).
void pump(Kiln::KilnAppBase& app)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    app.DeliverQueuedMessages(false);
}

// Pumps until the condition holds or two seconds have passed (a hang guard).
bool pump_until(Kiln::KilnAppBase& app, const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        pump(app);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct AppScreensTest : ::testing::Test
{
    void SetUp() override
    {
        remove_program_files();
        orvel::kiln::set_current_language("");
    }
    void TearDown() override
    {
        remove_program_files();
        orvel::kiln::set_current_language("");
    }

    void inject(platform::InputEvent::Kind kind, int x = 0, int y = 0, int button = 0, UINT key = 0)
    {
        inject_only(kind, x, y, button, key);
        pump(*app);
    }
    // Queued only: what the next pump delivers in one step.
    void inject_only(platform::InputEvent::Kind kind, int x = 0, int y = 0, int button = 0, UINT key = 0)
    {
        platform::InputEvent event;
        event.kind = kind;
        event.window = window;
        event.x = x;
        event.y = y;
        event.button = button;
        event.key = key;
        platform::inject_input(event);
    }

    // Shows the application's window with a logging screen over all of it
    // (null when the application did not start).
    boost::shared_ptr<gui_test::LogScreen> show(ScreensApp& shown, gui_test::Log& log)
    {
        shown.init_and_show();
        if (!shown.mInitialized || !shown.screens)
            return {};
        window = shown.mMainWindow;
        app = &shown;
        pump(shown);
        auto screen = boost::make_shared<gui_test::LogScreen>(log, "s");
        shown.screens->push(screen);
        shown.screens->calculate();
        screen->control().set_dimensions({shown.mWidth, shown.mHeight});
        return screen;
    }

    Events events;
    Kiln::KilnAppBase* app = nullptr;
    HWND window = nullptr;
};

using Kind = platform::InputEvent::Kind;

TEST_F(AppScreensTest, HoverLeaveKeysClicksAndEscapeFromInjectedInputHeadless)
{
    write_application_config("mouse_hover_time=\"30\"");
    ScreensApp app(events);
    gui_test::Log log;
    {
        const auto screen = show(app, log);
        ASSERT_TRUE(screen);
        ScreenSystem& system = *app.screens;
        Recorder recorder;
        screen->control().attach(&recorder);
        recorder.set_position({100, 100});
        recorder.set_dimensions({50, 30});
        int hidden = 0;
        auto tip = boost::make_shared<Tip>(hidden);
        recorder.set_tooltip(tip);

        // A move, then rest: the hover shows the control's tooltip.
        inject(Kind::mouse_move, 110, 110);
        EXPECT_EQ(recorder.seen, std::vector<std::string>{"PositionEvent"});
        ASSERT_TRUE(pump_until(app, [&] { return system.shown_tooltip() != nullptr; })) << "no hover arrived";
        EXPECT_EQ(system.shown_tooltip(), tip.get());

        // Leaving the client area posts the non-client move (at the pointer's
        // screen position, outside the tooltip), whose leave test hides it.
        inject(Kind::mouse_left);
        EXPECT_TRUE(pump_until(app, [&] { return hidden > 0; }));
        EXPECT_EQ(system.shown_tooltip(), nullptr);

        // Key states: the input keeps them; an event reports the state from
        // before it (a press sees the key up, its release sees it held).
        inject(Kind::mouse_move, 110, 110);
        recorder.seen.clear();
        inject(Kind::key_down, 0, 0, 0, VK_SHIFT);
        EXPECT_TRUE(system.input().key_pressed(VK_SHIFT));
        inject(Kind::key_up, 0, 0, 0, VK_SHIFT);
        EXPECT_FALSE(system.input().key_pressed(VK_SHIFT));
        EXPECT_EQ(recorder.seen,
                  (std::vector<std::string>{"KeyPressEvent 16 up", "KeyReleaseEvent 16 held"}));

        // Escape that no control handles reaches the top screen once.
        log.clear();
        inject(Kind::key_down, 0, 0, 0, VK_ESCAPE);
        inject(Kind::key_up, 0, 0, 0, VK_ESCAPE);
        EXPECT_EQ(gui_test::only(log, ".escape"), gui_test::Log{"s.escape"});

        // Click codes: a left click, a second one soon after at the same
        // place (a double click), and a right click.
        recorder.seen.clear();
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        inject(Kind::button_down, 110, 110, 2);
        inject(Kind::button_up, 110, 110, 2);
        std::vector<std::string> clicks;
        for (const std::string& seen : recorder.seen)
            if (seen != "PositionEvent")
                clicks.push_back(seen);
        EXPECT_EQ(clicks, (std::vector<std::string>{"SelectPressEvent", "SelectReleaseEvent", "OpenEventA",
                                                    "SelectReleaseEvent", "ContextPressEvent",
                                                    "ContextReleaseEvent"}));
        system.clear();
    }
}

// A check box on a screen, clicked through the window: each click toggles
// it, also the second of two quick ones at one place (which the window
// reports as a double click) and a tap whose press and release the loop
// delivers in one step.
TEST_F(AppScreensTest, CheckBoxTogglesOnEveryClickFromInjectedInput)
{
    ScreensApp app(events);
    gui_test::Log log;
    {
        const auto screen = show(app, log);
        ASSERT_TRUE(screen);
        ScreenSystem& system = *app.screens;
        ImageCheckButton box(&screen->control(), "");
        box.set_position({100, 100});
        box.set_dimensions({20, 20});
        std::vector<bool> heard;
        box.set_check_callback([&heard](bool checked) { heard.push_back(checked); });

        inject(Kind::mouse_move, 110, 110);
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        EXPECT_EQ(heard, std::vector<bool>{true});
        // At once and without a move: the double click.
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
        // A tap: press and release in one step of the loop.
        inject_only(Kind::button_down, 110, 110, 1);
        inject_only(Kind::button_up, 110, 110, 1);
        pump(app);
        EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
        EXPECT_TRUE(box.checked());
        system.clear();
    }
}

// A button clicked twice quickly through the window (a double click): one
// press and one open event, never a second press, so that a shop's item
// button buys once; a press and release that the loop delivers in one
// step, and two in consecutive steps, each press it once.
TEST_F(AppScreensTest, ButtonIsPressedOncePerClickAndOpenedByADoubleClick)
{
    ScreensApp app(events);
    gui_test::Log log;
    {
        const auto screen = show(app, log);
        ASSERT_TRUE(screen);
        ScreenSystem& system = *app.screens;
        BasicButton button(&screen->control(), "", "");
        button.set_position({100, 100});
        button.set_dimensions({40, 20});
        std::vector<std::string> heard;
        button.set_callback([&heard] { heard.push_back("press"); });
        button.set_alternate_callback([&heard] { heard.push_back("open"); });

        inject(Kind::mouse_move, 110, 110);
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        inject(Kind::button_down, 110, 110, 1);
        inject(Kind::button_up, 110, 110, 1);
        EXPECT_EQ(heard, (std::vector<std::string>{"press", "open"}));

        heard.clear();
        inject(Kind::mouse_move, 120, 112);
        inject_only(Kind::button_down, 120, 112, 1);
        inject_only(Kind::button_up, 120, 112, 1);
        pump(app);
        EXPECT_EQ(heard, std::vector<std::string>{"press"});
        system.clear();
    }
}

// A quick click straight onto a button from a pointer that rested elsewhere,
// with no move reported before the press: the press and release delivered
// by the loop in one step and in two consecutive steps each press it once.
TEST_F(AppScreensTest, AQuickClickWithoutAMoveBeforeItPressesAButton)
{
    ScreensApp app(events);
    gui_test::Log log;
    {
        const auto screen = show(app, log);
        ASSERT_TRUE(screen);
        ScreenSystem& system = *app.screens;
        BasicButton button(&screen->control(), "", "");
        button.set_position({100, 100});
        button.set_dimensions({40, 20});
        int presses = 0;
        button.set_callback([&presses] { ++presses; });

        struct Click
        {
            const char* name;
            int x, y;
            bool oneStep;
        };
        // Far enough apart that the second is no double click of the first.
        for (const Click& click :
             {Click{"in one step", 105, 105, true}, Click{"in two steps", 130, 115, false}}) {
            SCOPED_TRACE(click.name);
            inject(Kind::mouse_move, 10, 10);
            presses = 0;
            inject_only(Kind::button_down, click.x, click.y, 1);
            if (!click.oneStep)
                pump(app);
            inject_only(Kind::button_up, click.x, click.y, 1);
            pump(app);
            EXPECT_EQ(presses, 1);
        }
        system.clear();
    }
}

} // namespace
