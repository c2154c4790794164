// The second layer's options window: the wide-screen box and the level
// pictures it adds to the first layer's window; Cancel, Escape and a press
// outside put the stored volumes and cursor back and write nothing; OK
// writes the five options, sets the game area and switches the screen mode
// (forced); OK while disabled is Cancel; a slider at 37 percent shows 74 of
// a 200 px level picture through the software device; the game screens'
// options maker makes this window.
#include "ash_hollow/menu/AHOptionsScreenControl.h"

#include "ash_hollow/LogTail.h"
#include "MenuWindowsTestSupport.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "orvel_kiln_gui/widgets/Slidebar.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace options_values = orvel::kiln::startup_config;

// Opaque blue; the alpha byte is masked off with 0xffffff wherever a pixel read back from the
// frame is compared with it.
constexpr std::uint32_t level_colour = 0xff3060f0u;

// The window at 100, 50 sized 400 x 300; stored: windowed, narrow, no
// custom cursor, sounds at 37, music at 60; the sound level picture 200 x 10
// at (20, 80).
struct AhOptionsWindow
{
    // The stored options are shared by the whole process, so each test starts by setting them
    // again. The application's live state is made to agree with them: without that, a new window
    // would already differ from what is stored, and the checks on the OK button would mean
    // nothing.
    AhOptionsWindow()
    {
        options_values::custom_cursor.set(false);
        options_values::wide_screen.set(false);
        options_values::full_screen.set(false);
        options_values::sfx_volume.set(37u);
        options_values::music_volume.set(60u);
        app().mWindowedCurrent = true;
        app().mNarrowArea = true;
        // The application keeps volumes as 0 to 1 while the options store whole percents, so the
        // stored 37 is 0.37 here.
        app().SetSfxVolume(0.37);
        app().SetMusicVolume(0.6);
        app().SetCustomCursorsEnabled(false);
        ah_menu_test::write_picture("options/level", 200, 10, level_colour);
        resources = ah_menu_test::picture_resources();
    }
    static Kiln::KilnAppBase& app() { return *Kiln::KilnAppBase::Get(); }
    // Runs one update before handing the window over, because the OK button's state is brought up
    // to date in on_update and not when a value changes. Tests that change something call
    // on_update again for the same reason.
    std::unique_ptr<ah::AHOptionsScreenControl> make()
    {
        auto window = std::make_unique<ah::AHOptionsScreenControl>(nullptr, resources);
        window->on_update(0.1f);
        return window;
    }

    // Members are built in this order before the constructor's body runs, and destroyed in
    // reverse, so the level folder outlives the design, the pictures and the input.
    sun_vale_test::LevelFolder level{"ah_options_window"};
    // Positions inside <options> are relative to the window: the level picture at 20, 80 lies at
    // 120, 130 on the screen while the window stands at 100, 50.
    sun_vale_test::ScreensDesign design{R"(<root><gui><options position="100; 50" dimensions="400; 300">
        <sfx_volume position="20; 100" dimensions="200; 20"/><music_volume position="20; 140" dimensions="200; 20"/>
        <sound path="options/level" position="20; 80"/>
        <ok position="20; 250" dimensions="80; 30"/><cancel position="200; 250" dimensions="80; 30"/>
      </options></gui></root>)",
                                        "<root/>"};
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    orvel::kiln::Input input;
};

TEST(AHOptionsScreenControl, OpensWithTheStoredOptionsAndTheModeInForce)
{
    AhOptionsWindow test;
    options_values::wide_screen.set(true);
    // Set against the stored full_screen=false on purpose. Opening the window takes the mode from
    // the application and also corrects the stored option, which is why full_screen reads true
    // below without any OK.
    AhOptionsWindow::app().mWindowedCurrent = false;
    const auto window = test.make();
    EXPECT_TRUE(window->wide_screen_check().checked());
    EXPECT_TRUE(window->full_screen_check().checked()) << "refreshed from the application";
    EXPECT_TRUE(options_values::full_screen.get());
    EXPECT_EQ(window->sfx_value(), 37);
    EXPECT_EQ(window->sfx_slider().percent(), 37) << "the slider stands at the stored volume / 100";
    EXPECT_FALSE(window->ok_button().enabled());
    EXPECT_FALSE(window->is_closed());
}

TEST(AHOptionsScreenControl, EveryWayOfCancellingRestoresVolumesAndCursorAndWritesNothing)
{
    const std::vector<
        std::pair<const char*, std::function<void(ah::AHOptionsScreenControl&, AhOptionsWindow&)>>>
        ways = {
            {"cancel", [](ah::AHOptionsScreenControl& w, AhOptionsWindow&) { w.cancel(); }},
            {"cancel button",
             [](ah::AHOptionsScreenControl& w, AhOptionsWindow&) { w.cancel_button().on_press(); }},
            {"escape",
             [](ah::AHOptionsScreenControl& w, AhOptionsWindow& t) {
                 EXPECT_TRUE(bool(w.handle(orvel::kiln::KeyPressEvent(t.input, 27))));
             }},
            {"press outside",
             [](ah::AHOptionsScreenControl& w, AhOptionsWindow& t) {
                 // The window covers x 100 to 499 and y 50 to 349, so 99 is the first column
                 // outside on the left, while 200 is well within its height.
                 t.input.set_cursor_position(99, 200);
                 EXPECT_TRUE(bool(w.handle(orvel::kiln::SelectPressEvent(t.input))));
             }},
        };
    // Each way gets a fresh fixture and window, since cancelling closes the window and the
    // previous round has changed the application's live values.
    for (const auto& [name, cancel] : ways) {
        AhOptionsWindow test;
        const auto window = test.make();
        // Volumes and the cursor act on the application as soon as they change, so cancelling has
        // live state to undo. The wide-screen box has none: only its stored option and the game
        // area must be unchanged.
        window->on_sfx_changed(80);
        window->on_music_changed(5);
        window->custom_cursor_check().set_checked(true);
        window->wide_screen_check().set_checked(true);
        EXPECT_DOUBLE_EQ(AhOptionsWindow::app().GetSfxVolume(), 0.8) << name << ": heard at once";
        EXPECT_TRUE(AhOptionsWindow::app().mCustomCursors) << name;
        cancel(*window, test);
        EXPECT_TRUE(window->is_closed()) << name;
        EXPECT_DOUBLE_EQ(AhOptionsWindow::app().GetSfxVolume(), 0.37) << name;
        EXPECT_DOUBLE_EQ(AhOptionsWindow::app().GetMusicVolume(), 0.6) << name;
        EXPECT_FALSE(AhOptionsWindow::app().mCustomCursors) << name;
        EXPECT_EQ(options_values::sfx_volume.get(), 37u) << name;
        EXPECT_FALSE(options_values::wide_screen.get()) << name;
        EXPECT_TRUE(AhOptionsWindow::app().mNarrowArea) << name;
    }
}

// The application's log line of a forced switch, with the stored 3D flag.
std::string switch_line(bool windowed)
{
    // The flags are printed as 0 or 1 and the last argument is the forced flag: full screen with
    // 3D stored as off gives "SwitchScreenMode(0, 0, 1)".
    return "KilnAppBase::SwitchScreenMode(" + std::to_string(int(windowed)) + ", " +
           std::to_string(int(options_values::acceleration_3d.get())) + ", 1)";
}

TEST(AHOptionsScreenControl, OkWritesTheFiveOptionsAndSwitchesTheMode)
{
    AhOptionsWindow test;
    const auto window = test.make();
    window->on_sfx_changed(90);
    window->on_music_changed(25);
    window->full_screen_check().set_checked(true);
    window->custom_cursor_check().set_checked(true);
    window->wide_screen_check().set_checked(true);
    // Without this update the OK button would still be disabled, and a disabled OK cancels instead
    // of writing.
    window->on_update(0.1f);
    EXPECT_FALSE(options_values::wide_screen.get()) << "nothing before OK";
    ASSERT_TRUE(window->ok_button().enabled());
    ash_hollow_test::LogTail log{""};
    window->ok_button().on_press();
    EXPECT_TRUE(window->is_closed());
    EXPECT_TRUE(options_values::full_screen.get());
    EXPECT_TRUE(options_values::custom_cursor.get());
    EXPECT_TRUE(options_values::wide_screen.get());
    EXPECT_EQ(options_values::sfx_volume.get(), 90u);
    EXPECT_EQ(options_values::music_volume.get(), 25u);
    EXPECT_FALSE(AhOptionsWindow::app().mNarrowArea);
    // Full screen: not windowed, forced.
    EXPECT_EQ(log.count(switch_line(false)), 1u) << log.text();
}

TEST(AHOptionsScreenControl, OkSwitchesTheModeEvenWhenOnlyTheWideScreenBoxChanged)
{
    AhOptionsWindow test;
    const auto window = test.make();
    window->wide_screen_check().set_checked(true);
    window->on_update(0.1f);
    EXPECT_TRUE(window->ok_button().enabled()) << "one changed box enables OK";
    ash_hollow_test::LogTail log{""};
    window->apply();
    // The window mode itself is unchanged, so the line expected has windowed as 1; the switch
    // still happens, exactly once, because it is forced.
    EXPECT_EQ(log.count(switch_line(true)), 1u) << log.text();
    EXPECT_FALSE(AhOptionsWindow::app().mNarrowArea);
}

TEST(AHOptionsScreenControl, ChangingBackDisablesOkAndOkWhileDisabledIsCancel)
{
    AhOptionsWindow test;
    const auto window = test.make();
    window->wide_screen_check().set_checked(true);
    window->on_sfx_changed(50);
    window->on_update(0.1f);
    EXPECT_TRUE(window->ok_button().enabled());
    // Changes are judged by comparing with the opening values, not by remembering that something
    // was touched: the volume goes 37, 50, 37 and the box off, on, off, which counts as no change.
    window->wide_screen_check().set_checked(false);
    window->on_sfx_changed(37);
    window->on_update(0.1f);
    EXPECT_FALSE(window->ok_button().enabled());
    ash_hollow_test::LogTail log{""};
    // Calls apply directly, past the button, so the check for a disabled OK has to be in apply
    // itself.
    window->apply();
    EXPECT_TRUE(window->is_closed());
    EXPECT_EQ(log.count("SwitchScreenMode"), 0u) << "no mode switch";
}

TEST(AHOptionsScreenControl, TheLevelPictureShowsTheSlidersShareThroughTheDevice)
{
    // Whole-number arithmetic: 200 * 37 / 100 is 74, and 199 * 50 / 100 is 99.5, cut to 99.
    EXPECT_EQ(ah::AHOptionsScreenControl::level_width(200, 37), 74);
    EXPECT_EQ(ah::AHOptionsScreenControl::level_width(200, 100), 200);
    EXPECT_EQ(ah::AHOptionsScreenControl::level_width(199, 50), 99) << "truncated";
    AhOptionsWindow test;
    const auto window = test.make();
    // With the window at the origin, the design's positions are frame positions: the picture
    // starts at 20, 80, and row 85 runs through its ten rows.
    window->set_position({0, 0});
    ah_menu_test::DeviceFrame frame(400, 300);
    ASSERT_TRUE(frame.ok());
    frame.draw(*window);
    EXPECT_EQ(frame.at(20, 85), level_colour & 0xffffffu);
    // 74 columns starting at 20 end at 93, so 93 is the last lit column and 94 the first one left
    // black.
    EXPECT_EQ(frame.at(20 + 73, 85), level_colour & 0xffffffu);
    EXPECT_EQ(frame.at(20 + 74, 85), 0u) << "74 of the 200 columns";
    window->on_sfx_changed(100);
    frame.draw(*window);
    EXPECT_EQ(frame.at(20 + 199, 85), level_colour & 0xffffffu);
}

// The options are in the user's file as soon as OK is pressed, in either
// layer's window: a program killed afterwards keeps them.
TEST_F(SunValeAppTest, OptionsWindowsOkWritesTheUserFileAtOnce)
{
    SvStartedApp started;
    const std::string file = orvel::kiln::user_config_file();
    // Loads the file anew on each call, so a value held only in memory cannot satisfy the checks.
    const auto stored_sounds = [&file] {
        orvel::kiln::Config read;
        EXPECT_TRUE(read.load(file.c_str())) << file;
        return read.get_unsigned("options/@sfx_volume", 0);
    };
    ASSERT_EQ(stored_sounds(), options_values::sfx_volume.get());
    struct Case
    {
        std::function<std::unique_ptr<orvel::kiln_game::sun_vale::SVOptionsScreenControl>()> make;
        int sounds;
    };
    // The two volumes differ because the second window opens with the 33 the first one stored; the
    // same number again would be no change and leave OK disabled.
    const Case cases[] = {
        {[] { return std::make_unique<orvel::kiln_game::sun_vale::SVOptionsScreenControl>(nullptr); }, 33},
        {[] { return std::make_unique<ah::AHOptionsScreenControl>(nullptr); }, 44},
    };
    for (const Case& c : cases) {
        const auto window = c.make();
        window->on_sfx_changed(c.sounds);
        window->on_update(0.1f);
        ASSERT_TRUE(window->ok_button().enabled()) << c.sounds;
        window->on_ok();
        EXPECT_EQ(stored_sounds(), unsigned(c.sounds));
    }
}

TEST(AHOptionsScreenControl, TheGameScreensOptionsMakerMakesThisWindow)
{
    AhOptionsWindow test;
    auto& makers = orvel::kiln_game::sun_vale::game_screen_makers();
    // The table of makers is shared by the process, so the maker is copied before it is replaced
    // and put back at the end. The check between them is an EXPECT, which lets the restoring line
    // run even when it fails.
    const auto saved = makers.options;
    ah::install_options_maker();
    orvel::kiln_game::gui::GameScreenSystem system(nullptr);
    const auto made = makers.options(system);
    EXPECT_NE(dynamic_cast<ah::AHOptionsScreenControl*>(made.get()), nullptr);
    makers.options = saved;
}

} // namespace
