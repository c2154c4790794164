// The second layer's building screen on a real town: its life cycle and
// fade, the town hidden and shown, the scroll or the tab selector, the
// ambience, the interior's cameras and the interior objects put back when
// the screen goes.
#include "BuildingScreenTown.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/ObjectVisibilityRegistry.h"
#include "ash_hollow/screens/TabSelectorControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace a3d = orvel::kiln::a3d;
using Screen = ah::AHMainBuildingScreenControl;

// A tab with no behaviour of its own, so the tests that use it see only what the screen does with
// its tabs.
class BuildingPage : public ah::ScrollTabControl
{
};

// Keeps the hide_city lines of the town's log in their order, as other calls are logged there too.
// rfind with position 0 can match only at the start, so this is a prefix test.
std::vector<std::string> hide_city_log(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("hide_city", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(AHMainBuildingScreen, StatesAdvanceOnePerFrameWithTheTownHiddenThenShown)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    EXPECT_EQ(screen.state(), Screen::cover_in);
    EXPECT_FALSE(screen.is_opened());
    screen.on_update(0.1f);
    EXPECT_NEAR(screen.fade_alpha(), 0.18f, 1e-5f) << "1.8 a second";
    // 0.6 s moves the fade past 1 and past 0 in one frame: one state a frame.
    const Screen::State expected[] = {Screen::uncover_in, Screen::open, Screen::open};
    // Each step moves the fade by 0.6 * 1.8 = 1.08, more than the whole range. Cover and uncover
    // still take a frame each, because the fade is held at its end and the rest of the step is not
    // carried into the next state.
    for (Screen::State state : expected) {
        screen.on_update(0.6f);
        EXPECT_EQ(screen.state(), state);
    }
    // The town is hidden once, at full cover, and reaching the open state does not repeat the
    // call.
    EXPECT_EQ(hide_city_log(place.town.log), std::vector<std::string>{"hide_city=1"});
    EXPECT_TRUE(screen.is_opened());
    screen.close();
    EXPECT_TRUE(screen.is_closing());
    // 0.3 s moves the fade by 0.54, so covering needs two updates. After the first one the screen
    // is not yet black and the town must stay hidden.
    screen.on_update(0.3f);
    EXPECT_EQ(screen.state(), Screen::cover_out);
    EXPECT_EQ(hide_city_log(place.town.log), std::vector<std::string>{"hide_city=1"});
    // At full cover the fade is held at exactly 1, the scroll disappears and the town comes back,
    // all behind the black.
    screen.on_update(0.3f);
    EXPECT_EQ(screen.state(), Screen::uncover_out);
    EXPECT_FLOAT_EQ(screen.fade_alpha(), 1.0f);
    EXPECT_FALSE(screen.scroll().visible());
    EXPECT_EQ(hide_city_log(place.town.log), (std::vector<std::string>{"hide_city=1", "hide_city=0"}));
    screen.on_update(0.3f);
    EXPECT_EQ(screen.state(), Screen::uncover_out);
    // The fade goes 1, 0.46 and then below 0, so the screen is closed at the second update and no
    // longer counts as closing.
    screen.on_update(0.3f);
    EXPECT_EQ(screen.state(), Screen::closed);
    EXPECT_TRUE(screen.is_closed());
    EXPECT_FALSE(screen.is_closing());
}

TEST(AHMainBuildingScreen, CloseWhileCoveringKeepsTheFadeRisingWithoutTheReveal)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    screen.on_update(0.25f);
    // Closing at a fade of 0.45 neither resets nor reverses it: the next update takes it to 0.9
    // and the third one past 1.
    screen.close();
    screen.on_update(0.25f);
    EXPECT_NEAR(screen.fade_alpha(), 0.9f, 1e-5f);
    screen.on_update(0.25f);
    EXPECT_EQ(screen.state(), Screen::uncover_out);
    // The way out starts straight from the cover, so the town was never hidden and only the call
    // that shows it is logged.
    EXPECT_EQ(hide_city_log(place.town.log), std::vector<std::string>{"hide_city=0"});
}

TEST(AHMainBuildingScreen, OneTabShowsTheScrollAndTwoShowTheSelector)
{
    ash_hollow_test::BuildingTown place;
    for (int tabs : {0, 1, 2}) {
        Screen screen(place.town.scene.get(), "taverna");
        for (int i = 0; i < tabs; ++i)
            screen.add_tab("tab" + std::to_string(i), boost::make_shared<BuildingPage>(), i == 0);
        // Adding "tab0" a second time must change nothing; a duplicate would turn the case of one
        // tab into the case of two.
        if (tabs > 0)
            screen.add_tab("tab0", boost::make_shared<BuildingPage>(), false);
        EXPECT_EQ(screen.scroll().tabs().size(), std::size_t(tabs)) << "a name is added once";
        // This single update completes the cover, the moment at which the screen chooses between
        // the scroll and the selector. With no tabs neither of them shows.
        screen.on_update(0.6f);
        EXPECT_EQ(screen.scroll().visible(), tabs == 1) << tabs;
        EXPECT_EQ(static_cast<bool>(screen.tab_selector()), tabs == 2) << tabs;
        if (tabs == 2) {
            EXPECT_TRUE(screen.tab_selector_mover().is_showing("tab_selector_control"));
            // A choice in the selector does three things at once: it makes the tab current, shows
            // the scroll and starts the selector sliding out.
            screen.select_tab_from_selector("tab1");
            EXPECT_EQ(screen.scroll().current_tab(), "tab1");
            EXPECT_TRUE(screen.scroll().visible());
            EXPECT_TRUE(screen.tab_selector_mover().is_hiding("tab_selector_control"));
            const auto events = WebStatistics::instance().queued_events();
            // The queue belongs to a single shared instance and may hold older events, so it is
            // read from its end. The size is asserted first, as size() - 3 would wrap round on a
            // shorter queue.
            ASSERT_GE(events.size(), 3u);
            EXPECT_NE(
                events[events.size() - 3].find("value=building_tab&name=taverna_tab1&tab_selector=true"),
                std::string::npos)
                << events[events.size() - 3];
            // The selector lives on until its slide is over. The limit of 100 updates keeps a
            // slide that never ends from hanging the test.
            for (int i = 0; i < 100 && screen.tab_selector(); ++i)
                screen.on_update(0.1f);
            EXPECT_FALSE(screen.tab_selector()) << "released once slid out";
        }
    }
}

TEST(AHMainBuildingScreen, TheFaderFillsBlackAtTheFadeAndNothingAtZero)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    Kiln::MemoryImage image;
    image.Create(32, 16);
    // The fader is smaller than the image, so the pixels just beyond its right and lower edges can
    // show that it paints nothing outside.
    screen.fader().set_dimensions({20, 10});
    {
        Kiln::Graphics graphics(&image);
        // A colour other than black makes it visible both that the fader fills with its own black
        // and that it puts the caller's colour back.
        graphics.SetColor(Kiln::Color(10, 20, 30, 255));
        screen.fader().on_draw(&graphics);
        EXPECT_EQ(image.GetPixel(5, 5).GetAlpha(), 0) << "fade 0 draws nothing";
        screen.on_update(0.25f);
        screen.fader().on_draw(&graphics);
        EXPECT_EQ(graphics.GetColor().GetRed(), 10) << "the colour is put back";
    }
    const Kiln::Color inside = image.GetPixel(19, 9);
    EXPECT_EQ(inside.GetAlpha(), 115) << "0.45 * 255 + 0.5";
    EXPECT_EQ(inside.GetRed(), 0);
    // (19, 9) is the last pixel inside a fader of 20 by 10, while (20, 9) and (19, 10) are the
    // first ones outside.
    EXPECT_EQ(image.GetPixel(20, 9).GetAlpha(), 0);
    EXPECT_EQ(image.GetPixel(19, 10).GetAlpha(), 0);
}

TEST(AHMainBuildingScreen, TheAmbienceIsRegisteredForTheScreensLife)
{
    ash_hollow_test::BuildingTown place;
    auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    ASSERT_TRUE(selecter);
    {
        // The inner scope ends the screen's life. The property manager for the ambience, whose id
        // is built from the building's name, must be gone right after it.
        Screen screen(place.town.scene.get(), "taverna");
        EXPECT_EQ(screen.ambient_manager_id(), "building-audio-ambient-taverna");
        EXPECT_EQ(selecter->id_of_file("xml/ambient/building-taverna.xml"), "building-audio-ambient-taverna");
        EXPECT_TRUE(selecter->property_manager("building-audio-ambient-taverna"));
        ASSERT_TRUE(screen.ambient_player());
    }
    EXPECT_FALSE(selecter->property_manager("building-audio-ambient-taverna"));
}

// Returns the first object of that name, or null. The pointer is owned by the animation and not by
// the caller, so it is good only as long as the animation lives.
a3d::Object* interior_object(const Screen& screen, const std::string& name)
{
    std::vector<boost::shared_ptr<a3d::Object>> found;
    screen.interior()->animation()->find_objects(name, found);
    return found.empty() ? nullptr : found.front().get();
}

TEST(AHMainBuildingScreen, LeavingPutsBackEveryInteriorObjectItHid)
{
    ash_hollow_test::BuildingTown place;
    // Held outside the screen's scope, so the objects can still be examined once the screen is
    // gone.
    boost::shared_ptr<a3d::Animation> animation;
    {
        Screen screen(place.town.scene.get(), "taverna");
        ASSERT_TRUE(screen.interior());
        animation = screen.interior()->animation();
        // Only the cup is named, yet its shadow is hidden with it; both have to be remembered to
        // be put back.
        screen.hidden_objects().set_visible(animation.get(), interior_object(screen, "cup"), false);
        EXPECT_EQ(interior_object(screen, "cup")->visibility, 0.0f);
        EXPECT_EQ(interior_object(screen, "cup_shadow")->visibility, 0.0f);
    }
    // Every object is checked, not just the cup and its shadow, so one left hidden or faded by
    // anything else in the visit would show too.
    for (const auto& object : animation->objects)
        EXPECT_EQ(object->visibility, 1.0f)
            << object->name() << ": the next visit starts from the interior as made";
}

TEST(AHMainBuildingScreen, TheEnteringCameraGivesWayInTheThirdUpdateOfHalfASecond)
{
    for (bool entering : {true, false}) {
        // The flag decides whether the interior has an entering camera. Without one the ordinary
        // camera is current from the start and no switch is pending.
        ash_hollow_test::BuildingTown place(entering);
        Screen screen(place.town.scene.get(), "taverna");
        ASSERT_TRUE(screen.interior()) << entering;
        const a3d::Animation& animation = *screen.interior()->animation();
        EXPECT_EQ(screen.camera_switch_pending(), entering);
        EXPECT_EQ(animation.current_camera,
                  animation.cameras.at(entering ? "camera_enter_1024" : "camera_1024").get());
        // The switch is still pending after 0.5 s and 1 s and is done in the third update; both
        // cases then end on the same camera with the parallax on.
        for (int update = 1; update <= 3; ++update) {
            screen.on_update(0.5f);
            EXPECT_EQ(screen.camera_switch_pending(), entering && update < 3) << update;
        }
        EXPECT_EQ(animation.current_camera, animation.cameras.at("camera_1024").get());
        EXPECT_TRUE(screen.parallax_enabled());
    }
}

TEST(AHMainBuildingScreen, WithoutAnInteriorTheBuildingStillOpens)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "bakery");
    EXPECT_FALSE(screen.interior());
    screen.add_tab("only", boost::make_shared<BuildingPage>(), true);
    // Two updates are enough: the first ends the cover and the second the uncover, as each moves
    // the fade by 1.08.
    screen.on_update(0.6f);
    screen.on_update(0.6f);
    EXPECT_TRUE(screen.is_opened());
    EXPECT_TRUE(screen.scroll().visible());
}

TEST(AHMainBuildingScreen, TheGoToSleepButtonFollowsTheTabsThatUseIt)
{
    ash_hollow_test::BuildingTown place;
    Screen screen(place.town.scene.get(), "taverna");
    for (const char* tab : {"jobs", "do_work", "spells"})
        screen.add_tab(tab, boost::make_shared<BuildingPage>(), false);
    // The button needs two things: the screen's permission and a tab that uses it. Here the tab
    // fits but the permission is still missing.
    screen.on_tab_selected("do_work");
    EXPECT_FALSE(screen.go_sleep_button().visible()) << "not allowed yet";
    // The permission takes effect at once for the current tab and lasts: going to "jobs" hides the
    // button and coming back shows it without another call.
    screen.show_go_sleep_button();
    EXPECT_TRUE(screen.go_sleep_button().visible());
    screen.on_tab_selected("jobs");
    EXPECT_FALSE(screen.go_sleep_button().visible());
    screen.on_tab_selected("do_work");
    EXPECT_TRUE(screen.go_sleep_button().visible());
    const auto events = WebStatistics::instance().queued_events();
    // One selection queues two events, the tab and then the location, so they are read as the last
    // two.
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(events[events.size() - 2].find("value=building_tab&name=taverna_do_work"), std::string::npos)
        << events[events.size() - 2];
    EXPECT_NE(events.back().find("value=location&name=taverna_do_work"), std::string::npos) << events.back();
}

} // namespace
