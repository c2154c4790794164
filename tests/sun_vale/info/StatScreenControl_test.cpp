// The hero statistics window alone: its children, its close rules (Escape,
// a press outside its picture or on a transparent pixel, the exit button),
// its modality, and the skills panel rebuilt after a clothing change.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/info/StatScreenControl.h"
#include "sun_vale/info/StatsControl.h"
#include "sun_vale/info/StatsInfoControl.h"
#include "sun_vale/screens/shops/ChangeClothingControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// The box is 400 x 300 while the test picture is 300 x 200, so a point can lie inside the window's
// box and still miss its picture. The tests of closing presses depend on that difference.
const char* const stat_window_design = R"(<root><gui><game_screens><stats position="100; 50" dimensions="400; 300">
    <panel position="20; 150" dimensions="200; 100"/><scroll position="230; 150" dimensions="16; 100"/>
    <exit position="300; 250" dimensions="60; 30"/>
</stats></game_screens></gui></root>)";

// The info text holds no placeholder, so the control must show it unchanged. The skill template
// turns a value of 4 and a maximum of 10 into "4/10".
const char* const stat_window_texts = R"(<root><common skill_values="%value%/%max_value%"/>
    <screens><statistics info="line one"/></screens></root>)";

// The window's picture: 300 x 200, its left 20 columns transparent.
fixtures::Pixels stat_window_picture()
{
    fixtures::Pixels pixels = sun_vale_test::solid(300, 200);
    // Pixels are stored row by row, so the factor 300 must stay equal to the width given to
    // solid(). Only the alpha byte is zero and the colour is not, so a check for a zero pixel
    // would not find these columns transparent.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 20; ++x)
            pixels.argb[static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x)] = 0x00336699u;
    return pixels;
}

struct StatWindowTown
{
    // With picture set to false the background file is never written, which gives the window no
    // pixels to test a press against.
    explicit StatWindowTown(bool picture = true)
        : town("", "", "", [picture] {
              if (picture)
                  sun_vale_test::LevelFolder::picture("main", "gui/windows/stats/background", stat_window_picture());
          })
    {
        // A single skill keeps the expected panel to one row, "4/10".
        town.hero->set_skill_max("charm", 10);
        town.hero->set_skill_value("charm", 4);
        town.update();
    }
    // The event is built from the input, so the cursor has to be moved first. The press goes
    // straight to handle(), without asking accepts().
    orvel::kiln::HandleResult press(sv::StatScreenControl& window, int x, int y)
    {
        input.set_cursor_position(x, y);
        return window.handle(orvel::kiln::SelectPressEvent(input));
    }
    // Runs a town update before reading the count. The count is a running total, so a test with
    // several closes compares it with an earlier value.
    std::size_t closes()
    {
        town.update();
        return town.count("custom:close_screen");
    }

    // The town is declared first, so it is built before the design and destroyed after it. Tests
    // declare their window after this fixture, so the window is gone before the scene it refers
    // to.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{stat_window_design, stat_window_texts};
    orvel::kiln::Input input;
};

TEST(StatScreenControl, HoldsItsPanelsInOrderWithTheTextAsWideAsItsView)
{
    StatWindowTown test;
    sv::StatScreenControl window(*test.town.scene);
    EXPECT_EQ(window.position(), (Point2<int>(100, 50)));
    EXPECT_EQ(window.dimensions(), (orvel::math::Dimensions2<int>(400, 300)));
    ASSERT_TRUE(window.stats());
    EXPECT_EQ(window.stats()->parent(), &window);
    EXPECT_EQ(window.clothing_changer().parent(), &window);
    EXPECT_EQ(window.exit_button().parent(), &window);
    EXPECT_EQ(window.view_panel().parent(), &window);
    EXPECT_EQ(window.scroll_bar().parent(), &window);
    // The text hangs under the view panel and not directly under the window; its width of 200 is
    // that panel's width in the design.
    EXPECT_EQ(window.info().parent(), &window.view_panel());
    EXPECT_EQ(window.info().dimensions().width, 200);
    EXPECT_EQ(window.info().text(), L"line one");

    // The scroll bar moves the text within the view.
    auto& scrolled = window.scrolled();
    EXPECT_EQ(scrolled.view_dimensions(), (orvel::math::Dimensions2<int>(200, 100)));
    EXPECT_EQ(scrolled.content_dimensions(), window.info().dimensions());
    // A negative offset moves the text up, here by 7 pixels, and both the control and the scrolled
    // adapter must report it.
    scrolled.set_content_position({0, -7});
    EXPECT_EQ(window.info().position(), (Point2<int>(0, -7)));
    EXPECT_EQ(scrolled.content_position(), (Point2<int>(0, -7)));
}

TEST(StatScreenControl, ClosesOnEscapeOrAPressOffItsPictureAndSwallowsTheRest)
{
    StatWindowTown test;
    sv::StatScreenControl window(*test.town.scene);
    EXPECT_TRUE(bool(window.accepts(orvel::kiln::SelectPressEvent(test.input))));

    // The picture lies at (100, 50); its first 20 columns are transparent.
    EXPECT_TRUE(bool(test.press(window, 150, 100)));
    // Less the window's origin this is (299, 199), the last column and row of the 300 x 200
    // picture, so an off-by-one in the bounds check would show here.
    EXPECT_TRUE(bool(test.press(window, 399, 249))) << "its last pixel";
    // Key 13 is not Escape (27): the window consumes it but stays open.
    EXPECT_TRUE(bool(window.handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_TRUE(bool(window.handle(orvel::kiln::SelectReleaseEvent(test.input))));
    EXPECT_EQ(test.closes(), 0u) << "opaque presses and other keys keep it open";

    struct Case
    {
        const char* name;
        Point2<int> at;
    };
    // In picture coordinates the points are (10, 50), within the 20 clear columns; (300, 50), one
    // past the last column; (100, 200), one past the last row; and (-50, 50). The second and third
    // still lie inside the window's own 400 x 300 box.
    for (const Case& c : {Case{"transparent pixel", {110, 100}}, Case{"right of the picture", {400, 100}},
                          Case{"below the picture", {150, 250}}, Case{"left of the window", {50, 100}}}) {
        SCOPED_TRACE(c.name);
        // The same window serves every case, since a close only sends an action and the window
        // goes on handling events. The count is therefore taken afresh before each press.
        const std::size_t before = test.closes();
        EXPECT_TRUE(bool(test.press(window, c.at.x, c.at.y)));
        EXPECT_EQ(test.closes(), before + 1);
    }
    const std::size_t before = test.closes();
    EXPECT_TRUE(bool(window.handle(orvel::kiln::KeyPressEvent(test.input, 27))));
    EXPECT_EQ(test.closes(), before + 1) << "Escape";
}

TEST(StatScreenControl, CursorMovesOverTheHudPassAndHandledEventsAreLeftAlone)
{
    StatWindowTown test;
    sv::StatScreenControl window(*test.town.scene);
    // The recording interface has its buttons left of x = 10.
    test.input.set_cursor_position(5, 300);
    // A false result leaves the move for the interface beneath; ten pixels further right the
    // window swallows it.
    EXPECT_FALSE(bool(window.handle(orvel::kiln::PositionEvent(test.input, {0, 0}))));
    test.input.set_cursor_position(15, 300);
    EXPECT_TRUE(bool(window.handle(orvel::kiln::PositionEvent(test.input, {0, 0}))));

    orvel::kiln::KeyPressEvent handled(test.input, 27);
    // The key is Escape, so the handled mark alone accounts for the window staying open.
    handled.set_handled(1);
    EXPECT_FALSE(bool(window.handle(handled)));
    EXPECT_EQ(test.closes(), 0u);
}

TEST(StatScreenControl, WithoutAPictureEveryPressCloses)
{
    StatWindowTown test(false);
    sv::StatScreenControl window(*test.town.scene);
    // The same point keeps the window open when the picture exists.
    EXPECT_TRUE(bool(test.press(window, 150, 100)));
    EXPECT_EQ(test.closes(), 1u);
}

TEST(StatScreenControl, TheExitButtonCloses)
{
    StatWindowTown test;
    sv::StatScreenControl window(*test.town.scene);
    EXPECT_EQ(window.exit_button().position(), (Point2<int>(300, 250)));
    // The button's own press (its spots' toggle shares the name).
    window.exit_button().orvel::kiln::BasicButton::set_selected(true);
    EXPECT_EQ(test.closes(), 1u);
}

TEST(StatScreenControl, AClothingChangeRebuildsTheSkillsPanelFromTheHerosValues)
{
    StatWindowTown test;
    sv::StatScreenControl window(*test.town.scene);
    // Holding the old panel keeps it alive after the window drops it, so its address cannot be
    // reused by the new panel and its parent can still be read at the end.
    const boost::shared_ptr<sv::StatsControl> first = window.stats();
    ASSERT_EQ(first->skills().size(), 1u);
    EXPECT_EQ(first->skills()[0].values, L"4/10");

    // The hero's value changes before the callback runs, because the rebuilt panel takes its
    // numbers from the hero at that moment.
    test.town.hero->set_skill_value("charm", 9);
    ASSERT_TRUE(window.clothing_changer().part_changed);
    window.clothing_changer().part_changed("shirt");
    ASSERT_TRUE(window.stats());
    EXPECT_NE(window.stats(), first);
    EXPECT_EQ(window.stats()->skills()[0].values, L"9/10");
    EXPECT_EQ(window.stats()->parent(), &window);
    EXPECT_EQ(first->parent(), nullptr) << "the old panel left the window";
}

TEST(StatScreenControl, TheInstalledMakerMakesTheWindowForATownScene)
{
    StatWindowTown test;
    // The makers are shared by the whole process, so whatever an earlier test installed is cleared
    // before the empty case is checked.
    sv::set_layer_control_makers({});
    sv::set_stat_screen_maker({});
    EXPECT_FALSE(sv::layer_control_makers().make_stat_screen(*test.town.scene)) << "nothing installed";
    sv::install_stat_screen_maker();
    EXPECT_TRUE(
        boost::dynamic_pointer_cast<sv::StatScreenControl>(sv::layer_control_makers().make_stat_screen(*test.town.scene)));
    // Clears the maker again so that later tests do not inherit it.
    sv::set_stat_screen_maker({});
}

} // namespace
