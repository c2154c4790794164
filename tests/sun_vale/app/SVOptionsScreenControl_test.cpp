// The options window: volumes and the cursor tried out live, put back on
// Cancel or a press outside, stored on OK only when something changed (OK
// with nothing changed is Cancel), changing back disabling OK again, and
// the screen mode switched only by OK.

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "sun_vale/app/SVOptionsScreenControl.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;
namespace options_values = orvel::kiln::startup_config;

// The window at 100, 50 sized 400 x 300, stored options: windowed, no
// custom cursor, sounds at 40, music at 60.
struct OptionsWindow
{
    // The stored values and the running application are both global, so each test sets them again
    // and does not inherit what the one before it left. The two sides must agree: volumes are
    // stored as percentages but played as fractions, so 40 goes with 0.4 and 60 with 0.6.
    OptionsWindow()
    {
        options_values::custom_cursor.set(false);
        options_values::sfx_volume.set(40u);
        options_values::music_volume.set(60u);
        app().mWindowedCurrent = true;
        app().SetSfxVolume(0.4);
        app().SetMusicVolume(0.6);
        app().SetCustomCursorsEnabled(false);
    }
    static Kiln::KilnAppBase& app() { return *Kiln::KilnAppBase::Get(); }
    // Runs one update before handing the window over, so tests see it as it stands after its first
    // frame. Declare the window after the OptionsWindow, as the tests do, so that it is destroyed
    // before the design and input it was used with.
    std::unique_ptr<sv::SVOptionsScreenControl> make()
    {
        auto window = std::make_unique<sv::SVOptionsScreenControl>(nullptr);
        window->on_update(0.1f);
        return window;
    }

    LevelFolder level{"options_window"};
    // Read when a window is built, so it is a member and is ready before any call to make(). The
    // window covers 100 to 500 across and 50 to 350 down, which the test of presses outside relies
    // on.
    ScreensDesign design{R"(<root><gui><options position="100; 50" dimensions="400; 300">
        <sfx_volume position="20; 100" dimensions="200; 20"/><music_volume position="20; 140" dimensions="200; 20"/>
        <ok position="20; 250" dimensions="80; 30"/><cancel position="200; 250" dimensions="80; 30"/>
      </options></gui></root>)",
                         "<root/>"};
    // The events refer to this object, and its cursor position decides where a press falls.
    orvel::kiln::Input input;
};

TEST(SVOptionsScreenControl, OpensWithTheStoredOptionsAndOkDisabled)
{
    OptionsWindow test;
    const auto window = test.make();
    EXPECT_EQ(window->position(), (orvel::math::Point2<int>(100, 50)));
    EXPECT_FALSE(window->full_screen_check().checked());
    EXPECT_FALSE(window->custom_cursor_check().checked());
    EXPECT_EQ(window->sfx_value(), 40);
    EXPECT_EQ(window->music_value(), 60);
    EXPECT_FALSE(window->ok_button().enabled());
    EXPECT_FALSE(window->finished());
    // Only the live volume is compared here. Setting up the sliders must not count as the player
    // moving them.
    EXPECT_DOUBLE_EQ(OptionsWindow::app().GetSfxVolume(), 0.4) << "building it changes no volume";
}

// Two windows, one after the other, each in its own scope. The cancelled one must leave 60 stored
// and 0.6 playing, so the second starts from the same state as the first.
TEST(SVOptionsScreenControl, TheMusicSliderIsHeardAtOnceRestoredOnCancelStoredOnOk)
{
    OptionsWindow test;
    {
        const auto window = test.make();
        window->on_music_changed(85);
        EXPECT_DOUBLE_EQ(OptionsWindow::app().GetMusicVolume(), 0.85);
        // The handler changes the volume at once, but the OK button is checked only after an
        // update.
        window->on_update(0.1f);
        EXPECT_TRUE(window->ok_button().enabled());
        window->on_cancel();
        EXPECT_TRUE(window->finished());
        EXPECT_DOUBLE_EQ(OptionsWindow::app().GetMusicVolume(), 0.6);
        EXPECT_EQ(options_values::music_volume.get(), 60u);
    }
    {
        const auto window = test.make();
        // Deliberately beyond the slider's range: 120 must be stored as 100.
        window->on_music_changed(120);
        window->on_sfx_changed(15);
        window->on_update(0.1f);
        window->on_ok();
        EXPECT_TRUE(window->finished());
        EXPECT_EQ(options_values::music_volume.get(), 100u) << "capped at 100";
        EXPECT_EQ(options_values::sfx_volume.get(), 15u);
        EXPECT_DOUBLE_EQ(OptionsWindow::app().GetSfxVolume(), 0.15);
    }
}

TEST(SVOptionsScreenControl, TheCustomCursorSwitchesAtOnceAndBackOnCancel)
{
    OptionsWindow test;
    const auto window = test.make();
    // No update is run between the tick and the check, so the cursor has to switch within
    // set_checked itself.
    window->custom_cursor_check().set_checked(true);
    EXPECT_TRUE(OptionsWindow::app().mCustomCursors);
    window->on_cancel();
    EXPECT_FALSE(OptionsWindow::app().mCustomCursors);
    EXPECT_FALSE(options_values::custom_cursor.get());
}

// A change is judged against the values the window opened with, not by whether a control was
// touched: sounds go from 40 to 70 and back, and full screen on and off, which leaves nothing to
// store.
TEST(SVOptionsScreenControl, OkWithoutChangesIsCancelAndChangingBackDisablesOk)
{
    OptionsWindow test;
    const auto window = test.make();
    window->on_sfx_changed(70);
    window->on_update(0.1f);
    EXPECT_TRUE(window->ok_button().enabled());
    window->on_sfx_changed(40);
    window->full_screen_check().set_checked(true);
    window->full_screen_check().set_checked(false);
    window->on_update(0.1f);
    EXPECT_FALSE(window->ok_button().enabled());
    // Stored values that differ from what OK would write reveal a write.
    options_values::sfx_volume.set(40u);
    // Remembered beforehand, because the check is that OK leaves the requested mode as it was,
    // whichever it was.
    const bool windowed = OptionsWindow::app().mWindowedRequested;
    // Called directly, since the button is disabled at this point. The window must still finish.
    window->on_ok();
    EXPECT_TRUE(window->finished());
    EXPECT_EQ(OptionsWindow::app().mWindowedRequested, windowed) << "no mode switch";
    EXPECT_EQ(options_values::sfx_volume.get(), 40u);
}

TEST(SVOptionsScreenControl, FullScreenWaitsForOk)
{
    OptionsWindow test;
    const auto window = test.make();
    window->full_screen_check().set_checked(true);
    window->on_update(0.1f);
    // Unlike the volumes and the cursor, the tick has no effect yet beyond enabling OK.
    EXPECT_FALSE(options_values::full_screen.get()) << "nothing before OK";
    EXPECT_TRUE(window->ok_button().enabled());
    window->on_ok();
    EXPECT_TRUE(options_values::full_screen.get());
}

TEST(SVOptionsScreenControl, APressOutsideCancelsAndEveryEventIsSwallowed)
{
    OptionsWindow test;
    const auto window = test.make();
    // Moves the music away from 0.6, so the last check can tell a real cancel from a window that
    // merely closed.
    window->on_music_changed(10);
    // Inside the window, which starts at 100 across and 50 down. This press and the Escape key
    // after it are swallowed but must leave the window open.
    test.input.set_cursor_position(300, 200);
    EXPECT_TRUE(bool(window->accepts(orvel::kiln::SelectPressEvent(test.input))));
    EXPECT_TRUE(bool(window->handle(orvel::kiln::SelectPressEvent(test.input))));
    EXPECT_TRUE(bool(window->handle(orvel::kiln::KeyPressEvent(test.input, 27))));
    EXPECT_FALSE(window->finished());
    // One pixel left of the edge at 100, with the height still inside, so only the horizontal
    // bound decides. The press is still reported as handled and does not fall through to what lies
    // beneath.
    test.input.set_cursor_position(99, 200);
    EXPECT_TRUE(bool(window->handle(orvel::kiln::SelectPressEvent(test.input))));
    EXPECT_TRUE(window->finished());
    EXPECT_DOUBLE_EQ(OptionsWindow::app().GetMusicVolume(), 0.6);
}

} // namespace

} // namespace sun_vale_test
