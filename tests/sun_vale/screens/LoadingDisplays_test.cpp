// The loading control at the pointer, the game's loading picture and the
// main menu's background.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "a3d/AnimationRender.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/GameScreenParts.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/GuiTestSupport.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/screens/LoadingProgressRenderable.h"
#include "sun_vale/screens/MainMenuBackRenderable.h"
#include "tests/resources/GroupFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// A running game with a scene, a recorder of cursor changes and one resource registered for the
// "mill" group. That resource stays queued until drain(), so a test decides when the control's
// wait ends.
class LoadingControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        running.game->add_object(scene);
        // The cast relies on the action's id: what is sent as "set_cursor" is a SetCursorEvent.
        // The handler writes to this fixture's list, in the order of sending.
        running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("set_cursor"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                cursors.push_back(static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
            });
        // Without a resource in the group there would be nothing to wait for, and the first update
        // would already call back.
        groups.manager.get_group("mill")->add_resource("fake", "sign", "");
    }

    logic_test::WorkingFolder folder{"sun_vale_loading_control"};
    // This manager serves the tests that do not bring their own; those that do put it back before
    // they end.
    sun_vale_test::InstalledGroupManager groups;
    sun_vale_test::RunningGame running;
    boost::shared_ptr<sun_vale_test::TableScene> scene = boost::make_shared<sun_vale_test::TableScene>("main");
    std::vector<std::string> cursors;
};

} // namespace

// The control finishes in on_update, not at the moment the load ends: the first update finds the
// resource queued, drain() loads it, and the next update calls back once.
TEST_F(LoadingControlTest, CallsBackOnTheFirstUpdateAfterTheGroupLoaded)
{
    sv::LoadingControl loading(*scene, "mill");
    int calls = 0;
    loading.set_callback([&calls] { ++calls; });
    loading.on_update(0.1f);
    EXPECT_FALSE(loading.is_done()) << "the group's resource is still queued";
    EXPECT_EQ(calls, 0);

    groups.drain();
    loading.on_update(0.1f);
    EXPECT_TRUE(loading.is_done());
    EXPECT_EQ(calls, 1);
    // The pointer was not hidden here, as no pointer event came in; the end of the wait restores
    // "normal" regardless.
    EXPECT_EQ(cursors, (std::vector<std::string>{"normal"}));

    // Once done, further updates neither repeat the callback nor move the animation on.
    const float frozen = loading.animation()->time();
    loading.on_update(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(loading.animation()->time(), frozen);
}

// While a demo that the command line named is recorded or played, the
// control waits for the loads in its construction and calls back on its first update, as with nothing to
// load: the updates it would wait step the game beneath it, and their count
// would follow the loads' speed and what the state file named. The loader
// threads serve the wait; without any, the main thread loads. What other
// groups asked for in the background is waited for too, since the control
// waits for all the loading work.
TEST_F(LoadingControlTest, WhileANamedDemoIsInUseItCallsBackOnItsFirstUpdateWithTheLoadsDone)
{
    // A row sets which kind of demo is in use and how many loader threads share the work. With 0
    // threads the load has to be done by the thread that constructs the control.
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
        gui_test::TestApp app;
        app.mPlayingDemo = c.playing;
        app.mRecordingDemo = c.recording;
        // This flag makes the difference: recording alone, without a named demo, leaves the
        // control waiting in its updates, as the next test shows.
        app.mDemoNamed = true;
        // The number of threads varies by row and has to be set before start(), so a row runs a
        // manager of its own instead of the fixture's.
        orvel::resources::GroupResourceManager own;
        own.register_loader("fake", boost::make_shared<sun_vale_test::InstalledGroupManager::Loader>());
        own.set_loader_thread_count(c.loader_threads);
        own.start("", "", 0);
        // The control is given a scene and a group name, no manager. It finds the manager through
        // the application, so this has to be set before the control is made.
        orvel::kiln::set_app_resource_manager(&own);
        std::vector<std::string> keys;
        for (const char* path : {"a", "b", "c", "d", "e", "f"}) {
            own.get_group("mill")->add_resource("fake", path, "");
            keys.push_back(orvel::resources::GroupResourceDesc("fake", path, "").key);
        }
        for (const char* path : {"g", "h"}) {
            own.get_group("forge")->add_resource("fake", path, "");
            keys.push_back(orvel::resources::GroupResourceDesc("fake", path, "").key);
        }
        // The control names "mill" alone, so "forge" must be requested separately, and before the
        // construction, to be outstanding work at that point.
        own.request("forge", 2);
        {
            // The inner scope ends the control's life, so that the check after it can see the demo
            // released again.
            sv::LoadingControl loading(*scene, "mill");
            EXPECT_TRUE(app.mDemoSuspended) << "the loading mode lasts the control's life";
            int calls = 0;
            loading.set_callback([&calls] { ++calls; });
            // Checked before the first update: the six "mill" and two "forge" resources must be
            // there as soon as the constructor returns.
            for (const std::string& key : keys)
                EXPECT_TRUE(own.is_cached(key)) << key;
            loading.on_update(0.1f);
            EXPECT_TRUE(loading.is_done());
            EXPECT_EQ(calls, 1);
        }
        EXPECT_FALSE(app.mDemoSuspended);
        // The application holds a bare pointer, so the fixture's manager is put back before the
        // local one is shut down and destroyed.
        orvel::kiln::set_app_resource_manager(&groups.manager);
        own.shutdown();
    }
}

// Every run records a demo unasked; the control then waits for nothing in
// its construction: its animation plays at the pointer while the loader
// threads work, and it calls back once they are done. The gate holds the
// load; should the construction wait for it, a watchman lets it go after a
// while, and the checks below then fail.
TEST_F(LoadingControlTest, InOrdinaryPlayTheAnimationPlaysWhileTheLoadersWork)
{
    gui_test::TestApp app;
    // The named flag stays unset, as in a run that records by itself.
    app.mRecordingDemo = true;
    auto loader = boost::make_shared<grm_test::FakeLoader>();
    const std::shared_ptr<grm_test::Gate> gate = loader->gate("held");
    orvel::resources::GroupResourceManager own;
    own.register_loader("fake", loader);
    own.set_loader_thread_count(1);
    own.start("", "", 0);
    orvel::kiln::set_app_resource_manager(&own);
    own.get_group("mill")->add_resource("fake", "held", "");
    // Shared between the test and the watchman's thread, hence atomic.
    std::atomic<bool> checked{false};
    // Opens the gate as soon as the checks are over, or after about 500 x 10 ms = 5 seconds at the
    // latest, so a constructor that waits for the load leads to a failed check and not to a hang.
    std::thread watchman([&] {
        for (int i = 0; i < 500 && !checked.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gate->open();
    });
    {
        sv::LoadingControl loading(*scene, "mill");
        int calls = 0;
        loading.set_callback([&calls] { ++calls; });
        // The checks from here to the join are EXPECTs, which do not leave the test. Leaving with
        // the thread still joinable would terminate the process in the thread's destructor.
        EXPECT_FALSE(own.is_cached(grm_test::key("held"))) << "the construction waited for the load";
        const float start = loading.animation()->time();
        for (int i = 0; i < 3; ++i)
            loading.on_update(0.1f);
        EXPECT_FALSE(loading.is_done());
        EXPECT_EQ(calls, 0);
        EXPECT_GT(loading.animation()->time(), start) << "the animation stood still";
        checked = true;
        // The join guarantees that the gate is open; the loader then still needs a moment, so the
        // test waits for the manager to be idle before the one update that must call back.
        watchman.join();
        ASSERT_TRUE(grm_test::eventually([&own] { return own.is_idle(); }));
        loading.on_update(0.1f);
        EXPECT_TRUE(loading.is_done());
        EXPECT_EQ(calls, 1);
    }
    orvel::kiln::set_app_resource_manager(&groups.manager);
    own.shutdown();
}

// Pointer events are taken both during the wait and after it, and the animation follows them. What
// ends with the wait is the hiding: "none" is sent while loading, "normal" once at the end. Keys
// pass through.
TEST_F(LoadingControlTest, TakesPointerEventsAndHidesThePointerWhileWaiting)
{
    sv::LoadingControl loading(*scene, "mill");
    orvel::kiln::Input input;
    input.set_cursor_position(30, 40);
    const orvel::kiln::PositionEvent move(input, {1, 1});
    const orvel::kiln::KeyPressEvent key(input, 27);
    EXPECT_TRUE(bool(loading.accepts(move)));
    EXPECT_FALSE(bool(loading.accepts(key)));
    EXPECT_TRUE(bool(loading.handle(move)));
    EXPECT_FALSE(bool(loading.handle(key)));
    EXPECT_EQ(loading.animation()->position(), (std::pair<float, float>(30.0f, 40.0f)));
    EXPECT_EQ(cursors, (std::vector<std::string>{"none"}));

    // Handled elsewhere first: left alone.
    const orvel::kiln::SelectPressEvent press(input);
    press.set_handled(1);
    EXPECT_FALSE(bool(loading.handle(press)));

    groups.drain();
    // An update with no time passed is enough, since the end of the wait depends on the loads and
    // not on the clock.
    loading.on_update(0.0f);
    input.set_cursor_position(50, 60);
    const orvel::kiln::PositionEvent later(input, {20, 20});
    EXPECT_TRUE(bool(loading.handle(later)));
    EXPECT_EQ(loading.animation()->position(), (std::pair<float, float>(50.0f, 60.0f)));
    EXPECT_EQ(cursors, (std::vector<std::string>{"none", "normal"})) << "no more hiding once done";
}

// A busy manager right after the call shows that making the control already requests its group; no
// update is needed for that.
TEST_F(LoadingControlTest, TheDefaultMakersMakeTheRealControlForTheGroup)
{
    const boost::shared_ptr<sv::LoadingControl> made = sv::layer_control_makers().make_loading_control(*scene, "mill");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->group(), "mill");
    EXPECT_FALSE(groups.manager.is_idle()) << "the group is awaited";
}

TEST(LoadingProgressRenderableTest, ClockRunsAndEveryPicturePausesBlack)
{
    std::vector<int> pauses;
    // The pause is passed in as a function, so the test records the requested milliseconds instead
    // of sleeping.
    sv::LoadingProgressRenderable picture({}, {}, [&pauses](int ms) { pauses.push_back(ms); });
    picture.update(0.25f);
    picture.update(2.0f);
    EXPECT_FLOAT_EQ(picture.clock(), 2.25f);
    // Progress above 1 is clamped: 1.5 becomes 1.
    picture.set_progress(1.5f);
    EXPECT_FLOAT_EQ(picture.progress(), 1.0f);
    EXPECT_FLOAT_EQ(picture.not_cyclic_time(), 0.0f) << "no animation";

    Kiln::MemoryImage target;
    target.Create(4, 4);
    Kiln::Graphics graphics(&target);
    // An unusual colour is set before drawing, so that a draw which leaves its own colour behind
    // is noticed.
    graphics.SetColor(Kiln::Color(10, 20, 30));
    picture.draw(&graphics);
    EXPECT_EQ(pauses, (std::vector<int>{50}));
    EXPECT_EQ(graphics.GetColor(), Kiln::Color(10, 20, 30)) << "the colour is restored";
}

TEST(LoadingProgressRenderableTest, TheGameScreenMakesItOnceInstalled)
{
    // The makers are shared by the whole program. The copy taken here is assigned back at the end,
    // and the default pause is cleared, so later tests find them as before.
    const orvel::kiln_game::sun_vale::GameScreenMakers before = sv::game_screen_makers();
    sv::LoadingProgressRenderable::set_default_pause([](int) {});
    sv::install_loading_progress_renderable();
    ASSERT_TRUE(sv::game_screen_makers().loading_renderable);
    const auto made = sv::game_screen_makers().loading_renderable();
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::LoadingProgressRenderable>(made));
    sv::game_screen_makers() = before;
    sv::LoadingProgressRenderable::set_default_pause({});
}

// Building, updating and drawing without content must simply do nothing; for the last two, getting
// through the calls is the whole check.
TEST(MainMenuBackRenderableTest, WithoutTheResourceItStaysEmpty)
{
    sv::MainMenuBackRenderable empty({}, "main_menu/background");
    empty.build();
    EXPECT_FALSE(empty.content());
    Kiln::MemoryImage target;
    target.Create(2, 2);
    Kiln::Graphics graphics(&target);
    empty.update(1.0f);
    empty.draw(&graphics);
}
