// The building screen's ways out and the services its pages use: following
// a requirement to another building, the help tooltips and the buy button
// of the selected tab, the home tab's screen.
#include "BuildingScreenTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"

#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/BuildingBuyButtons.h"
#include "ash_hollow/screens/building/BuildingHelpTooltips.h"
#include "ash_hollow/screens/building/BuildingScreenMakers.h"
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/ConfigValue.h"
#include "webstats/WebStatistics.h"
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"
#include "ash_hollow/screens/building/MakeCharacterRun.h"
#include "ash_hollow/screens/minigames/BaseMiniGameControl.h"
#include "ash_hollow/screens/minigames/MiniGameHost.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/dialogs/DialogManager.h"
#include "game/logic/SceneDialogs.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Screen = ah::AHMainBuildingScreenControl;

// Counts entries equal to the whole line, not ones that merely contain it, so the text passed must
// match a log entry exactly, prefix included, as in "cursor:normal".
std::size_t count_of(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

// Steps the screen by 0.3 s until it reports itself closed, at most 20 times, which is 6 s of
// screen time. The limit keeps a screen that never closes from hanging the run; nothing is
// reported then, so the caller's next checks have to notice it.
void run_until_closed(Screen& screen)
{
    for (int i = 0; i < 20 && !screen.is_closed(); ++i)
        screen.on_update(0.3f);
}

// Follows a requirement through its whole order of events: the request to close is logged first,
// the test closes the screen by hand in the building's place, and the hero's move may appear once
// the closing has run its course.
TEST(AHMainBuildingScreenNavigation, AFollowedRequirementMovesTheHeroOnceTheTownIsCovered)
{
    // One requirement and the building it should lead to; an empty building stands for a
    // requirement that leads nowhere, where the screen still closes but the hero is not moved.
    struct Case
    {
        std::int32_t type;
        const char* name;
        const char* building;
    };
    const Case cases[] = {
        {sv::requirement_job_expert, "baker", "cityhall"},
        {sv::requirement_item_exist, "ring", ""},
    };
    for (const Case& c : cases) {
        ash_hollow_test::BuildingTown place;
        Screen screen(place.town.scene.get(), "taverna");
        screen.on_update(0.6f);
        screen.on_update(0.6f);
        sv::RequirementData requirement;
        requirement.type = c.type;
        requirement.name = c.name;
        screen.go_to_requirement(requirement);
        // The town is updated before its log is read, here and below, so that an action still
        // waiting to be sent has had its chance to arrive. Without that, a count of 0 would prove
        // little.
        place.town.update();
        EXPECT_EQ(count_of(place.town.log, "close_building_screen"), 1u) << c.name;
        // The building answers the action by closing its screen.
        screen.close();
        // A single step of 0.3 s leaves the closing unfinished, so the count of 0 below is
        // expected in both cases, even for the baker, whose move does come later.
        screen.on_update(0.3f);
        place.town.update();
        EXPECT_EQ(count_of(place.town.log, "move_hero_to_building"), 0u) << "not before the town is covered";
        run_until_closed(screen);
        place.town.update();
        // True when the expected name has a first character: "cityhall" asks for one logged move,
        // "" for none. The target building is compared in both cases, so it must be empty for the
        // ring.
        const bool moves = *c.building != 0;
        EXPECT_EQ(count_of(place.town.log, "move_hero_to_building"), moves ? 1u : 0u) << c.name;
        EXPECT_EQ(place.town.scene->requirements_helper->target_building(), c.building) << c.name;
    }
}

TEST(AHMainBuildingScreenNavigation, TheInfoTooltipAndTheHelpsGoWhenAnotherTabIsSelected)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    // The false leaves the new tab unselected; with true it would be selected at once, and the
    // later on_tab_selected would not be the change under test.
    screen.add_tab("jobs", boost::make_shared<ah::ScrollTabControl>(), false);
    // The point passed has x 0, yet the returned box is expected to end at 512: the x given is not
    // itself the screen position of the right edge.
    const orvel::math::Box2<int> box =
        screen.set_tooltip_info(boost::make_shared<ah::TooltipContentControl>(), {0, 200});
    ASSERT_TRUE(screen.helps().info_tooltip());
    EXPECT_EQ(box.x2, 512) << "its right edge at the design point";
    screen.show_no_money_help();
    ASSERT_TRUE(screen.helps().no_money_tooltip());
    screen.on_tab_selected("jobs");
    // The two helps leave differently. The info tooltip is gone as soon as the tab changes, while
    // the no-money help has a move to finish: it stops counting as showing at once, but is hidden
    // after the updates that follow, 50 steps of 0.1 s or 5 s.
    EXPECT_FALSE(screen.helps().info_tooltip());
    EXPECT_FALSE(screen.helps().mover().is_showing(ah::BuildingHelpTooltips::no_money_name));
    for (int i = 0; i < 50; ++i)
        screen.on_update(0.1f);
    EXPECT_TRUE(screen.helps().mover().is_hidden(ah::BuildingHelpTooltips::no_money_name));
}

// The info tooltip of a page's item goes with the scroll: when the scroll
// slides out (for the room's people or the tab selector) or is hidden, not
// while it stands; and a dialog opened over the screen takes it at once,
// with no move of the cursor to tell the page.
TEST(AHMainBuildingScreenNavigation, TheInfoTooltipGoesWithTheScrollOrUnderADialog)
{
    // The three causes that must take the tooltip away; each runs with a new town and screen, so
    // one cause cannot hide the failure of another.
    enum How { slide, hide, dialog };
    for (const How how : {slide, hide, dialog}) {
        SCOPED_TRACE(how == slide ? "slid out" : how == hide ? "hidden" : "a dialog");
        ash_hollow_test::BuildingTown place;
        Screen screen(place.town.scene.get(), "taverna");
        screen.add_tab("jobs", boost::make_shared<ah::ScrollTabControl>(), true);
        // Made visible by hand, because the test does not wait for the screen to reveal its scroll
        // and a hidden scroll would itself take the tooltip away.
        screen.scroll().set_visible(true);
        screen.set_tooltip_info(boost::make_shared<ah::TooltipContentControl>(), {0, 200});
        // An update with nothing changed comes first as a control: the tooltip must survive it, so
        // its loss after the second update can be put down to the chosen cause. The steps are 0.01
        // s so that little else moves on meanwhile.
        screen.on_update(0.01f);
        ASSERT_TRUE(screen.helps().info_tooltip()) << "the scroll stands";
        if (how == slide) {
            screen.interior_scroll_mover().hide("scroll_control");
        } else if (how == hide) {
            screen.scroll().set_visible(false);
        } else {
            // The dialog manager gets its own update after the push, and the assertion then makes
            // sure a dialog is really open; otherwise the last check would test nothing.
            sv::push_scene_dialog(place.town.scene->dialogs(), place.town.scene, "gardener");
            place.town.scene->dialogs().update(0.01f);
            ASSERT_TRUE(place.town.scene->dialogs().has_dialog());
        }
        screen.on_update(0.01f);
        EXPECT_FALSE(screen.helps().info_tooltip());
    }
}

// Both helps come down to the design's "requirements_position", read when
// each is shown.
TEST(AHMainBuildingScreenNavigation, TheHelpsStandAtTheDesignsRequirementsPosition)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    // Installed after the screen is built on purpose: a position read in the constructor would
    // miss this design, and the help would not end at (300, 120).
    sun_vale_test::ScreensDesign design(
        R"(<root><gui><game_screens requirements_position="300; 120"/></gui></root>)", "<root/>");
    screen.show_no_money_help();
    // Five seconds of updates let the help finish coming down, so the position compared is where
    // it rests and not a point on its way.
    for (int i = 0; i < 50; ++i)
        screen.on_update(0.1f);
    ASSERT_TRUE(screen.helps().no_money_tooltip());
    EXPECT_EQ(screen.helps().no_money_tooltip()->position(), (orvel::math::Point2<int>{300, 120}));
}

// Goes through the factory instead of building the screen directly, as the factory is what selects
// the foods tab and so brings the button into being.
TEST(AHMainBuildingScreenNavigation, TheFoodsTabGetsItsBuyButtonUntilTheNextSelection)
{
    ash_hollow_test::BuildingTown place;
    ah::AHBuildingScreensFactory factory;
    const auto object = place.building("taverna");
    ASSERT_TRUE(object);
    const auto screen = boost::dynamic_pointer_cast<Screen>(
        factory.create_tab_screen(object->screen_name, object->screen_group, *place.town.scene, *object));
    ASSERT_TRUE(screen);
    const std::size_t row = screen->buy_buttons().row_of("foods");
    // Stops the test if the row was not found, since the index is used below to ask for the
    // button.
    ASSERT_LT(row, screen->buy_buttons().row_count());
    // Comparing with the size of the default table catches rows registered twice, which a lookup
    // by name would not show.
    EXPECT_EQ(screen->buy_buttons().row_count(), ah::BuildingBuyButtons::default_rows(nullptr).size())
        << "each shop kind's row once";
    EXPECT_TRUE(screen->buy_buttons().button(row)) << "made when the factory selected the tab";
    screen->add_tab("jobs", boost::make_shared<ah::ScrollTabControl>(), true);
    EXPECT_FALSE(screen->buy_buttons().button(row));
}

// Replaces the maker of the home screen with one that keeps the "done" callback, so the test can
// play the part of the player leaving home.
TEST(AHMainBuildingScreenNavigation, TheHomeTabOpensTheHomeScreenAndLeavingItClosesTheBuilding)
{
    ash_hollow_test::BuildingTown place;
    // The maker is reached through a reference to one shared function object, so the earlier one
    // is kept here and put back at the end; otherwise later tests would call a lambda whose
    // captured variable no longer exists.
    const ah::BuildingHomeScreenMaker saved = ah::building_home_screen_maker();
    boost::function<void()> finished;
    ah::building_home_screen_maker() = [&finished](sv::Scene*, const boost::function<void()>& done) {
        finished = done;
        return boost::make_shared<orvel::kiln::Control>();
    };
    {
        Screen screen(place.town.scene.get(), "house");
        screen.add_tab("home", boost::make_shared<ah::ScrollTabControl>(), true);
        ASSERT_TRUE(screen.home_screen());
        EXPECT_EQ(place.town.attached.back(), (std::pair<int, int>(0, 4)));
        ASSERT_TRUE(finished);
        // The callback hides the home screen and starts the closing but does not release the
        // control. In use the call can come from inside that control, and destroying it there
        // would pull it away under its own running code; the next update lets it go.
        finished();
        EXPECT_TRUE(screen.is_closing());
        EXPECT_FALSE(screen.home_screen()->visible());
        screen.on_update(0.1f);
        EXPECT_FALSE(screen.home_screen()) << "released on the next update";
    }
    ah::building_home_screen_maker() = saved;
}

// A home whose tab list gives no page of its own opens on the home tab once
// the town is covered, so that the home screen lies over the building
// screen; a listed tab keeps its place as the first one.
TEST(AHMainBuildingScreenNavigation, AHomeWithoutAListedTabOpensOnTheHomeTabWhenRevealed)
{
    ash_hollow_test::BuildingTown place;
    const ah::BuildingHomeScreenMaker saved = ah::building_home_screen_maker();
    ah::building_home_screen_maker() = [](sv::Scene*, const boost::function<void()>&) {
        return boost::make_shared<orvel::kiln::Control>();
    };
    // Whether another tab was added and selected first, and the tab expected once the screen is
    // revealed.
    struct Case
    {
        bool listed_tab;
        const char* selected;
    };
    for (const Case c : {Case{false, "home"}, Case{true, "jobs"}}) {
        Screen screen(place.town.scene.get(), "house");
        if (c.listed_tab)
            screen.add_tab("jobs", boost::make_shared<ah::ScrollTabControl>(), true);
        screen.add_tab("home", boost::make_shared<ah::ScrollTabControl>(), false);
        EXPECT_FALSE(screen.home_screen()) << "not while the town is being covered";
        // Four seconds of updates carry the screen past its opening, the point at which the choice
        // of the first tab is made.
        for (int i = 0; i < 40; ++i)
            screen.on_update(0.1f);
        EXPECT_EQ(screen.scroll().current_tab(), c.selected);
        // The home screen must exist exactly when no other tab was listed: with "jobs" selected,
        // the mere presence of a home tab must not open it.
        EXPECT_EQ(static_cast<bool>(screen.home_screen()), !c.listed_tab) << c.selected;
    }
    ah::building_home_screen_maker() = saved;
}

TEST(AHMainBuildingScreenNavigation, AnActivityAnimationEndsWithTheNormalCursorAndItsCallback)
{
    ash_hollow_test::BuildingTown place;
    // Writes each cursor change into the town's log as "cursor:" and its name, so it can be
    // counted like the other actions. The cast relies on the "set_cursor" id being carried by a
    // SetCursorEvent.
    place.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("set_cursor"),
        [&place](const orvel::kiln_game::logic::BaseAction& a) {
            place.town.log.push_back("cursor:" +
                                     static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
        });
    Screen screen(place.town.scene.get(), "taverna");
    int called = 0;
    // The counter is shared by both calls: still 0 further down, it shows that an empty name drops
    // its callback as well as its animation.
    screen.play_activity_animation("", false, [&called] { ++called; });
    EXPECT_FALSE(screen.activity_animation()) << "no name, no animation";
    screen.play_activity_animation("eat", false, [&called] { ++called; });
    ASSERT_TRUE(screen.activity_animation());
    EXPECT_EQ(place.town.attached.back(), (std::pair<int, int>(2, 4)));
    // Without the animation's file it is over at its first update.
    for (int i = 0; i < 3; ++i)
        screen.activity_animation()->on_update(0.1f);
    EXPECT_EQ(called, 0) << "the screen calls back in its own update";
    screen.on_update(0.1f);
    EXPECT_FALSE(screen.activity_animation());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(count_of(place.town.log, "cursor:normal"), 1u);
    // One more update proves the callback is used up after its first call; the count stays at 1.
    screen.on_update(0.1f);
    EXPECT_EQ(called, 1);
}

// Sends the action with no name, with an empty one and with a real one. The first two must be
// ignored alike, and the game made by the third must have the screen as its parent.
TEST(AHMainBuildingScreenNavigation, AMiniGameStartsOnlyWithAName)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    place.town.custom("start_mini_game");
    place.town.custom("start_mini_game", {{"name", ""}});
    EXPECT_FALSE(screen.mini_game().control());
    place.town.custom("start_mini_game", {{"name", "fishing"}});
    ASSERT_TRUE(screen.mini_game().control());
    EXPECT_EQ(screen.mini_game().control()->parent(), &screen);
}

TEST(AHMainBuildingScreenNavigation, TheMakeCharacterWindowOpensOverTheScreenWithTheScrollOff)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    // The object that runs the window is there from the start; its control appears when the action
    // arrives, so the two are checked separately.
    ASSERT_TRUE(screen.make_character());
    EXPECT_TRUE(screen.scroll().enabled());
    place.town.custom("show_make_character_screen");
    ASSERT_TRUE(screen.make_character()->control());
    EXPECT_EQ(place.town.attached.back(), (std::pair<int, int>(2, 0)));
    EXPECT_FALSE(screen.scroll().enabled());
    screen.on_update(0.1f);
    EXPECT_TRUE(screen.make_character()->control()) << "kept until it has closed and faded out";
}

TEST(AHMainBuildingScreenNavigation, TheScrollsFirstSightAsksTheTutorialForTheFirstJob)
{
    // The configuration's switch is off until the application loads it.
    auto& enabled = ah::layer_config::tutorial_enabled;
    // The switch is shared by the whole program, so its value is remembered and restored at the
    // end. Both steps are needed each time: config_set changes the stored configuration, and load
    // brings that value into the switch.
    const bool was_enabled = enabled.get();
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), enabled.key(), true);
    enabled.load();
    ash_hollow_test::BuildingTown place;
    const auto tutorial = ah::AHTutorialSceneObject::find(place.town.scene.get());
    ASSERT_TRUE(tutorial);
    Screen screen(place.town.scene.get(), "taverna");
    screen.add_tab("jobs", boost::make_shared<ah::ScrollTabControl>(), true);
    // Counts the queued events that end with the first-job request. The statistics object is a
    // single shared one and may already hold events from other tests, so the checks compare with
    // an earlier count and not with zero.
    const auto asked = [] {
        const auto events = WebStatistics::instance().queued_events();
        return std::count_if(events.begin(), events.end(), [](const std::string& event) {
            return event.ends_with("value=tutorial&action=first-job");
        });
    };
    const auto before = asked();
    screen.on_update(0.1f);
    EXPECT_EQ(asked(), before) << "not while the town is being covered";
    for (int i = 0; i < 40; ++i)
        screen.on_update(0.1f);
    ASSERT_TRUE(screen.scroll().visible());
    // Exactly one more after 40 updates: the scroll's first sight asks once, and its staying in
    // view does not ask again.
    EXPECT_EQ(asked(), before + 1);
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), enabled.key(), was_enabled);
    enabled.load();
}

// The no-money help's "go" with no job building to go to: the help goes all
// the same, and the building stays open. Before, it stood until another tab.
TEST(AHMainBuildingScreenNavigation, GoInTheNoMoneyHelpHidesItWithoutAJobBuilding)
{
    // Two ways to have no destination: a hero without a job, and a job that no building answers
    // to.
    for (const char* job : {"", "nowhere"}) {
        ash_hollow_test::BuildingTown place;
        Screen screen(place.town.scene.get(), "taverna");
        place.town.scene->hero->params.job = job;
        screen.show_no_money_help();
        // Either state will do: the help may still be on its way in or already at rest, and the
        // test does not depend on how long the move takes.
        ASSERT_TRUE(screen.helps().mover().is_showing(ah::BuildingHelpTooltips::no_money_name) ||
                    screen.helps().mover().is_shown(ah::BuildingHelpTooltips::no_money_name));
        screen.go_to_job_building();
        EXPECT_FALSE(screen.helps().mover().is_showing(ah::BuildingHelpTooltips::no_money_name)) << job;
        for (int i = 0; i < 50; ++i)
            screen.on_update(0.1f);
        EXPECT_TRUE(screen.helps().mover().is_hidden(ah::BuildingHelpTooltips::no_money_name)) << job;
        place.town.update();
        EXPECT_EQ(count_of(place.town.log, "close_building_screen"), 0u) << job;
    }
}

// A switch of the window's shape inside a building places the go-to-sleep
// button by the design of the new shape.
TEST(AHMainBuildingScreenNavigation, AWindowModeSwitchPlacesTheGoToSleepButtonAgain)
{
    ash_hollow_test::BuildingTown place;
    sun_vale_test::ScreensDesign design(R"(<root><gui><game_screens>
        <go_sleep position="10; 20"/><go_sleep_wide position="50; 60"/></game_screens></gui></root>)",
                                        "<root/>");
    // 1024 by 768 is a 4:3 window, which takes the plain go_sleep position; widening it to 1280
    // gives 5:3, which takes go_sleep_wide.
    place.town.level.app.mWidth = 1024;
    place.town.level.app.mHeight = 768;
    Screen screen(place.town.scene.get(), "taverna");
    EXPECT_EQ(screen.go_sleep_button().position(), (orvel::math::Point2<int>{10, 20}));
    place.town.level.app.mWidth = 1280;
    // Handed straight to the screen, after the width has changed, because the new position is
    // chosen from the window's size at the time the action is handled.
    screen.on_action(orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId("make_app_window")));
    EXPECT_EQ(screen.go_sleep_button().position(), (orvel::math::Point2<int>{50, 60}));
    place.town.level.app.mWidth = 1024;
}

// The tooltip zone's design values are floats turned into ints: one that is
// no number takes its default and any other stays within a million pixels,
// where the conversion is defined and placing a tooltip against it cannot
// overflow (the sanitizer stops the program on either).
TEST(AHMainBuildingScreenNavigation, ATooltipZoneThatIsNoNumberOrHugeIsBroughtIntoRange)
{
    ash_hollow_test::BuildingTown place;
    // Each row gives the two limits as text and the whole numbers expected. 120.7 loses its
    // fraction and becomes 120; 3e9 is past the largest 32-bit int, 2147483647, and is held at
    // 1000000; "nan" falls back to 90 for the minimum and "-nan" to 570 for the maximum. The
    // limits are treated separately: in the third row the minimum ends up above the maximum and is
    // left so.
    const struct
    {
        const char* min_y;
        const char* max_y;
        int expected_min;
        int expected_max;
    } cases[] = {
        {"nan", "inf", 90, 1000000},
        {"-inf", "-nan", -1000000, 570},
        {"1e39", "-3e9", 1000000, -1000000},
        {"120.7", "3e9", 120, 1000000},
    };
    for (const auto& c : cases) {
        // The design has to be in place before the screen is built, since the zone is checked
        // straight after construction, with no update in between.
        sun_vale_test::ScreensDesign design(std::string(R"(<root><gui><game_screens tooltip_zone_min_y=")") +
                                                c.min_y + "\" tooltip_zone_max_y=\"" + c.max_y +
                                                "\"/></gui></root>",
                                            "<root/>");
        Screen screen(place.town.scene.get(), "taverna");
        EXPECT_EQ(screen.helps().placement().zone_min_y, c.expected_min) << c.min_y;
        EXPECT_EQ(screen.helps().placement().zone_max_y, c.expected_max) << c.max_y;
    }
}

} // namespace
