// Basic screens on the kiln screen system: installation of the root
// control, the opening with and without resource groups, placing, the
// background image and the loading screen over the real group resource
// manager.

#include "orvel_kiln_gui/screens/BasicScreen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "orvel_kiln_gui/screens/ScreenEffectControl.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "tests/resources/GroupFakes.h"

namespace {

using namespace gui_test;
using namespace orvel::kiln;
using orvel::math::Dimensions2;
using orvel::math::Point2;

class Loaded : public orvel::resources::Resource
{
public:
    Loaded(const std::string& path, bool empty) : Resource(path, ""), empty_(empty) {}
    bool is_empty() const override { return empty_; }

private:
    bool empty_;
};

// Paths starting with "broken" load as failures, as an unreadable file does.
class Loader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& path, const std::string&) override
    {
        return boost::make_shared<Loaded>(path, path.rfind("broken", 0) == 0);
    }
};

class ScreenTest : public testing::Test
{
protected:
    ScreenTest() : system(&app.widgets())
    {
        Skin::destroy_instances();
        manager.register_loader("fake", boost::make_shared<Loader>());
        set_app_resource_manager(&manager);
    }
    ~ScreenTest() override { set_app_resource_manager(nullptr); }

    TestApp app;
    orvel::resources::GroupResourceManager manager;
    Log log;
    ScreenSystem system;
};

TEST_F(ScreenTest, PushInstallsOpensAndActivatesThenPopUninstalls)
{
    auto screen = boost::make_shared<LogScreen>(log, "s");
    EXPECT_EQ(screen->control().widget()->mWidgetFlagsMod.mRemoveFlags, 63u) << "closed until shown";
    system.push(screen);
    system.calculate();
    EXPECT_EQ(log, (Log{"s.install", "s.load", "s.open", "s.activate", "s.show", "s.refresh", "s.calculate"}));
    EXPECT_TRUE(app.widgets().HasChild(screen->control().widget()));
    EXPECT_EQ(screen->control().widget()->mWidgetFlagsMod.mAddFlags, 63u);
    EXPECT_TRUE(screen->control().active());
    EXPECT_TRUE(screen->control().in_current_screen());

    log.clear();
    screen->close();
    system.calculate();
    EXPECT_EQ(log, (Log{"s.leave_top", "s.hide", "s.unload", "s.uninstall"}));
    EXPECT_FALSE(app.widgets().HasChild(screen->control().widget()));
    EXPECT_FALSE(screen->control().in_current_screen());
}

TEST_F(ScreenTest, GroupsOpenALoadingScreenThatActivatesTheScreenWhenLoaded)
{
    for (const char* path : {"a", "b", "c", "d"})
        manager.get_group("level")->add_resource("fake", path, "");
    auto screen = boost::make_shared<LogScreen>(log, "s");
    screen->extra_groups = {"level"};
    system.push(screen);
    system.calculate();
    EXPECT_TRUE(only(log, ".activate").empty()) << "activated only when the loading screen completes";
    auto loading = boost::dynamic_pointer_cast<GrmLoadingScreen>(system.top());
    ASSERT_TRUE(loading);
    loading->set_step_sleep_ms(0);
    EXPECT_EQ(loading->groups(), (std::set<std::string>{"level"}));
    EXPECT_TRUE(app.mDemoSuspended) << "loading mode while the loading screen is on the stack";

    // The real manager loads one job per step; the bar follows.
    float last = 0.0f;
    for (int step = 0; step < 2000 && !loading->completed(); ++step) {
        manager.load_step();
        system.calculate();
        EXPECT_GE(loading->shown_progress() + 1e-6f, 0.0f);
        last = loading->shown_progress();
    }
    EXPECT_TRUE(loading->completed());
    EXPECT_FLOAT_EQ(last, 1.0f);
    system.calculate();
    EXPECT_EQ(system.top(), screen);
    EXPECT_EQ(only(log, ".activate"), (Log{"s.activate"}));
    EXPECT_FALSE(app.mDemoSuspended);
    EXPECT_TRUE(loading->failed_loads().empty());
}

// The loaders may begin on a screen's groups while its loading screen is
// made, which can take a while: that screen may decode pictures of its own.
TEST_F(ScreenTest, TheGroupsAreQueuedForTheLoadersBeforeTheLoadingScreenIsMade)
{
    class Measuring : public LogScreen
    {
    public:
        using LogScreen::LogScreen;
        boost::shared_ptr<orvel::screens::Screen> create_loading_screen() override
        {
            manager->rebuild_background_jobs();
            queued_then = manager->background_job_count();
            return LogScreen::create_loading_screen();
        }
        orvel::resources::GroupResourceManager* manager = nullptr;
        size_t queued_then = 0;
    };
    for (const char* path : {"a", "b", "c"})
        manager.get_group("level")->add_resource("fake", path, "");
    auto screen = boost::make_shared<Measuring>(log, "s");
    screen->manager = &manager;
    screen->extra_groups = {"level"};
    system.push(screen);
    system.calculate();
    EXPECT_EQ(screen->queued_then, 3u);
    auto loading = boost::dynamic_pointer_cast<GrmLoadingScreen>(system.top());
    ASSERT_TRUE(loading);
    loading->set_step_sleep_ms(0);
    for (int step = 0; step < 100 && !loading->completed(); ++step) {
        manager.load_step();
        system.calculate();
    }
    EXPECT_TRUE(loading->completed());
    EXPECT_TRUE(manager.is_group_loaded("level"));
}

TEST_F(ScreenTest, AFailedLoadEndsTheWaitAndIsReported)
{
    manager.get_group("level")->add_resource("fake", "good", "");
    manager.get_group("level")->add_resource("fake", "broken_texture", "");
    manager.get_group("level")->add_resource("fake", "zlast", "");
    auto screen = boost::make_shared<LogScreen>(log, "s");
    screen->extra_groups = {"level"};
    system.push(screen);
    system.calculate();
    auto loading = boost::dynamic_pointer_cast<GrmLoadingScreen>(system.top());
    ASSERT_TRUE(loading);
    loading->set_step_sleep_ms(0);
    // Only the broken file is loaded; the other jobs are still waiting.
    manager.load_resource(orvel::resources::GroupResourceDesc("fake", "broken_texture", ""));
    system.calculate();
    EXPECT_TRUE(loading->completed());
    EXPECT_EQ(loading->failed_loads(), (std::vector<std::string>{"fake_f?_broken_texture_o?_"}));
    system.calculate();
    EXPECT_EQ(system.top(), screen);
    EXPECT_EQ(only(log, ".activate"), (Log{"s.activate"}));
}

TEST_F(ScreenTest, LoadedGroupsCompleteInOpen)
{
    manager.get_group("menu")->add_resource("fake", "a", "");
    manager.load("fake", "a", "");
    auto screen = boost::make_shared<LogScreen>(log, "s");
    screen->extra_groups = {"menu"};
    system.push(screen);
    system.calculate();
    system.calculate();
    EXPECT_EQ(system.top(), screen);
    EXPECT_EQ(only(log, ".activate"), (Log{"s.activate"}));
}

// While a demo that the command line named is recorded or played, the
// loading screen waits for its groups' loads in its opening and completes
// there, as with nothing to load: the updates it would hold the demo paused
// for step the game beneath it, and their count would follow the loads'
// speed and the state file. The loader threads serve the wait; without any,
// the main thread loads.
TEST_F(ScreenTest, WhileANamedDemoIsInUseTheLoadingScreenCompletesInOpenWithItsGroupsLoaded)
{
    struct Case
    {
        const char* name;
        bool playing;
        bool recording;
        int loader_threads;
    };
    for (const Case& c :
         {Case{"playing, loader threads", true, false, 2}, Case{"recording, loader threads", false, true, 2},
          Case{"playing, no loader thread", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        orvel::resources::GroupResourceManager own;
        own.register_loader("fake", boost::make_shared<Loader>());
        own.set_loader_thread_count(c.loader_threads);
        own.start("", "", 0);
        set_app_resource_manager(&own);
        std::vector<std::string> keys;
        for (const char* path : {"a", "b", "c", "d", "e", "f"}) {
            own.get_group("level")->add_resource("fake", path, "");
            keys.push_back(orvel::resources::GroupResourceDesc("fake", path, "").key);
        }
        app.mPlayingDemo = c.playing;
        app.mRecordingDemo = c.recording;
        app.mDemoNamed = true;
        log.clear();
        auto screen = boost::make_shared<LogScreen>(log, "s");
        screen->extra_groups = {"level"};
        system.push(screen);
        system.calculate();
        EXPECT_EQ(only(log, ".activate"), (Log{"s.activate"})) << "activated in the update that opened it";
        for (const std::string& key : keys)
            EXPECT_TRUE(own.is_cached(key)) << key;
        system.calculate();
        EXPECT_EQ(system.top(), screen);
        EXPECT_FALSE(app.mDemoSuspended);
        screen->close();
        system.calculate();
        app.mPlayingDemo = false;
        app.mRecordingDemo = false;
        app.mDemoNamed = false;
        set_app_resource_manager(&manager);
        own.shutdown();
    }
}

// Every run records a demo unasked; its loading screen shows the bar while
// the loader threads work, and the screen beneath is activated when they
// are done. The gate holds the load; should the opening wait for it, a
// watchman lets it go after a while, and the checks below then fail.
TEST_F(ScreenTest, InOrdinaryPlayTheLoadingScreenStepsWhileTheLoadersWork)
{
    auto loader = boost::make_shared<grm_test::FakeLoader>();
    const std::shared_ptr<grm_test::Gate> gate = loader->gate("held");
    orvel::resources::GroupResourceManager own;
    own.register_loader("fake", loader);
    own.set_loader_thread_count(1);
    own.start("", "", 0);
    set_app_resource_manager(&own);
    own.get_group("level")->add_resource("fake", "held", "");
    app.mRecordingDemo = true;
    std::atomic<bool> checked{false};
    std::thread watchman([&] {
        for (int i = 0; i < 500 && !checked.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gate->open();
    });
    auto screen = boost::make_shared<LogScreen>(log, "s");
    screen->extra_groups = {"level"};
    system.push(screen);
    system.calculate();
    auto loading = boost::dynamic_pointer_cast<GrmLoadingScreen>(system.top());
    ASSERT_TRUE(loading);
    loading->set_step_sleep_ms(0);
    EXPECT_FALSE(loading->completed()) << "the opening waited for the loads";
    EXPECT_TRUE(only(log, ".activate").empty());
    for (int step = 0; step < 5; ++step)
        system.calculate();
    EXPECT_FALSE(loading->completed());
    EXPECT_FALSE(own.is_cached(orvel::resources::GroupResourceDesc("fake", "held", "").key));
    checked = true;
    watchman.join();
    ASSERT_TRUE(grm_test::eventually([&own] { return own.is_wait_done(); }));
    for (int step = 0; step < 10 && !loading->completed(); ++step)
        system.calculate();
    EXPECT_TRUE(loading->completed());
    system.calculate();
    EXPECT_EQ(system.top(), screen);
    EXPECT_EQ(only(log, ".activate"), (Log{"s.activate"}));
    app.mRecordingDemo = false;
    screen->close();
    system.calculate();
    set_app_resource_manager(&manager);
    own.shutdown();
}

TEST(LoadingScreenBar, SmoothingFollowsTheRealProgressWithSinglePrecisionConstants)
{
    // The bar's rule, as the screen steps it with real progress 1 at once:
    // it grows by dt/speed, speed shrinking by 1.1 while real > 1.2 shown,
    // and closes once shown passes 0.9999 (the overshoot clamp sets 1).
    TestApp app;
    app.mStepLength = 100;
    orvel::resources::GroupResourceManager manager;
    set_app_resource_manager(&manager);
    GrmLoadingScreen screen;
    screen.set_step_sleep_ms(0);
    float shown = 0.0f;
    float speed = 3.0f;
    int steps = 0;
    while (shown <= 0.9999f && steps < 100) {
        if (1.0f > shown * 1.2f)
            speed = speed / 1.1f;
        if (shown < 1.0f)
            shown = shown + 0.1f / speed;
        if (shown > 1.0f) {
            shown = 1.0f;
            speed = speed * 1.1f;
        }
        ++steps;
    }
    int screen_steps = 0;
    // on_open with nothing waited completes at once; step the bar directly.
    while (!screen.completed() && screen_steps < 100) {
        screen.on_calculate();
        ++screen_steps;
    }
    EXPECT_EQ(screen_steps, steps);
    EXPECT_FLOAT_EQ(screen.shown_progress(), 1.0f);
    set_app_resource_manager(nullptr);
}

TEST(LoadingScreenBar, DrawsTheThreeRectangles)
{
    TestApp app;
    app.mWidth = 64;
    app.mHeight = 48;
    GrmLoadingScreen screen;
    screen.set_step_sleep_ms(0);
    EXPECT_EQ(screen.control().dimensions(), Dimensions2<int>(64, 48));
    Kiln::MemoryImage image;
    image.Create(64, 48);
    Kiln::Graphics graphics(&image);
    screen.draw(&graphics);
    graphics.EndDraw();
    // Shown 0: no white; real 1 (no manager): red over the whole width.
    EXPECT_EQ(image.GetPixel(5, 5).ToInt(), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(63, 15).ToInt(), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixel(5, 29).ToInt(), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixel(5, 30).ToInt(), 0xFF000000u);
}

TEST_F(ScreenTest, PlacingUsesTheGameAreaOffsetAndCentring)
{
    app.mGameAreaOffset = POINT{12, 4};
    auto screen = boost::make_shared<LogScreen>(log, "s");
    EXPECT_EQ(screen->control().position(), Point2<int>(-12, -4));
    EXPECT_EQ(screen->effect_control().dimensions(), Skin::screen_dimensions());
    auto& control = dynamic_cast<ScreenControl&>(screen->control());
    control.set_dimensions({101, 51});
    control.set_centered(true);
    const Dimensions2<int> skin = Skin::screen_dimensions();
    EXPECT_EQ(control.position(), Point2<int>(skin.width / 2 - 50 - 12, skin.height / 2 - 25 - 4));
    app.mGameAreaOffset = POINT{2, 2};
    system.push(screen);
    system.calculate(); // refresh_control turns centring off
    EXPECT_FALSE(control.centered());
    system.place_screens();
    EXPECT_EQ(control.position(), Point2<int>(-2, -2));
}

TEST_F(ScreenTest, ABackgroundImageIsStretchedOrSetsTheSize)
{
    auto screen = boost::make_shared<LogScreen>(log, "s");
    auto& control = dynamic_cast<ScreenControl&>(screen->control());
    boost::shared_ptr<Kiln::MemoryImage> picture(new Kiln::MemoryImage());
    picture->Create(8, 6);
    uint32_t* bits = picture->GetBits();
    for (int i = 0; i < 48; ++i)
        bits[i] = 0xFF00FF00u;
    picture->MarkBitsChanged();
    control.background_image() = picture;
    control.set_dimensions({16, 12});
    Kiln::MemoryImage target;
    target.Create(16, 12);
    Kiln::Graphics graphics(&target);
    control.draw_to(&graphics, 0, 0);
    graphics.EndDraw();
    const Kiln::Color corner = target.GetPixel(15, 11);
    EXPECT_GT(corner.GetGreen(), 240) << "stretched to the control";
    EXPECT_LT(corner.GetRed(), 10);

    // Size (0, 0) takes the image's size when the background is loaded.
    auto other = boost::make_shared<LogScreen>(log, "o");
    auto& plain = dynamic_cast<ScreenControl&>(other->control());
    plain.path() = "menu";
    plain.background_image() = picture;
    plain.load_background();
    EXPECT_EQ(plain.dimensions(), Dimensions2<int>(8, 6));
}

TEST_F(ScreenTest, ControlAccessorsAndTheInactiveDrawerFlag)
{
    auto screen = boost::make_shared<LogScreen>(log, "s");
    auto& control = dynamic_cast<ScreenControl&>(screen->control());
    EXPECT_EQ(control.screen(), screen.get());
    EXPECT_TRUE(control.inactive_drawer_shown());
    control.hide_inactive_drawer();
    EXPECT_FALSE(control.inactive_drawer_shown());
    control.show_inactive_drawer();
    EXPECT_TRUE(control.inactive_drawer_shown());
    // Without a common skin no drawer is made, and it is not asked again.
    control.on_update(0.1f);
    EXPECT_FALSE(control.inactive_drawer());
    EXPECT_FALSE(control.inactive_drawer_shown());
    EXPECT_TRUE(control.create_fader_effect());
}

TEST(BasicScreenControl, MissingControlIsALogicError)
{
    class Bare : public BasicScreen
    {
    public:
        void drop() { set_control(nullptr); }
    } bare;
    bare.drop();
    EXPECT_THROW(
        {
            try {
                bare.control();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "There is no control installed.");
                throw;
            }
        },
        std::logic_error);
}

} // namespace
