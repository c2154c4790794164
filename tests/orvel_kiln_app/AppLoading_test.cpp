// A screen that names a resource group, on the engine application's own
// screen system and group manager, with its loads held back by a slow fake
// loader. In ordinary play (the demo every run records unasked) the loading
// screen is drawn and moves while the loaders work and the window takes a
// close meanwhile; a demo that the command line names ("-record", "-play")
// waits for the loads, so that its recording and its playback end them at
// the same update.

#include "orvel_kiln_app/App.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "tests/resources/GroupFakes.h"

#include "windows.h"

namespace {

using namespace app_test;
using orvel::resources::GroupResourceManager;

// One loader thread, so that the jobs are taken one after another and the
// loading screen's progress moves as each held load ends.
class OneLoaderManager : public GroupResourceManager
{
public:
    void set_loader_thread_count(int) override { GroupResourceManager::set_loader_thread_count(1); }
};

// The App with its demo bridge on this command line and the real screen
// system, whose update steps the screens.
class LoadingApp : public TestApp
{
public:
    LoadingApp(Events& events, const std::string& commandLine) : TestApp(events)
    {
        mDemoLink = mDemoBridge.get();
        static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge).SetCommandLineText(commandLine);
    }
    std::unique_ptr<orvel::kiln::ScreenSystem> create_root_screen() override
    {
        return std::make_unique<orvel::kiln::ScreenSystem>(mWidgetManager.get());
    }
};

// Notes the update at which the loading screen let it activate.
class OpeningScreen : public gui_test::LogScreen
{
public:
    OpeningScreen(gui_test::Log& log, const Kiln::KilnAppBase& app) : LogScreen(log, "s"), app_(app)
    {
        extra_groups = {"level"};
    }
    void activate() override
    {
        if (activated_at < 0)
            activated_at = app_.mUpdateCount;
        LogScreen::activate();
    }
    int activated_at = -1;

private:
    const Kiln::KilnAppBase& app_;
};

struct AppLoadingTest : ::testing::Test
{
    void SetUp() override
    {
        remove_program_files();
        orvel::kiln::set_current_language("");
        folder = app_data_folder() / "loading_test";
        std::filesystem::create_directories(folder);
        GroupResourceManager::set_creator([this] {
            auto made = std::make_unique<OneLoaderManager>();
            made->register_loader("fake", loader);
            return std::unique_ptr<GroupResourceManager>(std::move(made));
        });
    }
    void TearDown() override
    {
        GroupResourceManager::set_creator({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        remove_program_files();
        orvel::kiln::set_current_language("");
    }

    // Starts the application and pushes the screen that names "level"
    // (the resources "slow_a" and "slow_b").
    boost::shared_ptr<OpeningScreen> open(LoadingApp& app)
    {
        app.init_and_show();
        if (!app.mInitialized || !app.screen_system() || !app.group_resource_manager())
            return {};
        for (const char* path : {"slow_a", "slow_b"})
            app.group_resource_manager()->get_group("level")->add_resource("fake", path, "");
        auto screen = boost::make_shared<OpeningScreen>(log, app);
        app.screen_system()->push(screen);
        return screen;
    }

    boost::shared_ptr<grm_test::FakeLoader> loader = boost::make_shared<grm_test::FakeLoader>();
    std::filesystem::path folder;
    Events events;
    gui_test::Log log;
};

TEST_F(AppLoadingTest, OrdinaryPlayDrawsTheLoadingScreenWhileTheLoadsRunAndTakesAClose)
{
    const std::shared_ptr<grm_test::Gate> first = loader->gate("slow_a");
    const std::shared_ptr<grm_test::Gate> second = loader->gate("slow_b");
    const std::filesystem::path demo = folder / "ordinary.dmo";
    std::string state;
    // Should the main thread wait for the loads, a watchman lets them go
    // after a while, and the checks below then fail instead of hanging.
    struct Watchman
    {
        explicit Watchman(std::function<void()> release)
            : thread([this, release] {
                  for (int i = 0; i < 2000 && !done.load(); ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  release();
              })
        {
        }
        ~Watchman() { finish(); }
        void finish()
        {
            done = true;
            if (thread.joinable())
                thread.join();
        }
        std::atomic<bool> done{false};
        std::thread thread;
    } watchman([first, second] {
        first->open();
        second->open();
    });
    {
        LoadingApp app(events, "-demofile=" + demo.string());
        const boost::shared_ptr<OpeningScreen> screen = open(app);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(app.mRecordingDemo) << "every run records";
        ASSERT_FALSE(app.DemoNamed());
        state = orvel::kiln::PathManager::user_file("grm.dat");
        boost::shared_ptr<orvel::kiln::GrmLoadingScreen> loading;
        for (int i = 0; i < 20 && !loading; ++i) {
            app.UpdateApp();
            loading = boost::dynamic_pointer_cast<orvel::kiln::GrmLoadingScreen>(app.screen_system()->top());
        }
        ASSERT_TRUE(loading) << "no loading screen on top";
        loading->set_step_sleep_ms(0);
        ASSERT_TRUE(first->wait_arrival()) << "the loader holds the first load";

        // The first load held: frames are drawn, the bar stands short of
        // the end (at none or half of the jobs, as the loader took the load
        // for the request or for the wait).
        const int draws = app.mDrawCount;
        for (int i = 0; i < 30; ++i)
            app.UpdateApp();
        EXPECT_GT(app.mDrawCount, draws) << "no frame drawn while the load is held";
        EXPECT_LT(loading->shown_progress(), 1.0f);
        EXPECT_FALSE(loading->completed());
        EXPECT_EQ(screen->activated_at, -1);

        // The first load ends, the second is held: the bar moves on.
        first->open();
        ASSERT_TRUE(second->wait_arrival());
        const int later = app.mDrawCount;
        for (int i = 0; i < 30; ++i)
            app.UpdateApp();
        EXPECT_GT(app.mDrawCount, later);
        EXPECT_FLOAT_EQ(loading->shown_progress(), 1.0f);
        EXPECT_FALSE(loading->completed()) << "the second load is still held";

        // The close box during the load ends the loop as at any other time.
        SendMessageW(app.mMainWindow, WM_CLOSE, 0, 0);
        for (int i = 0; i < 10 && !app.mShutdown; ++i)
            app.UpdateApp();
        EXPECT_TRUE(app.mShutdown) << "the close was not taken during the load";
        EXPECT_EQ(screen->activated_at, -1);
        // The held load finishes as the manager stops its threads.
        watchman.finish();
    }
    EXPECT_TRUE(std::filesystem::exists(state)) << "the groups' state is saved at the close";
    EXPECT_TRUE(std::filesystem::exists(demo)) << "the run's demo is written at the close";
}

// The loads are slow while the demo is recorded and quick while it plays:
// both runs end them, and activate the screen, at the same update.
TEST_F(AppLoadingTest, ANamedDemoEndsTheLoadsAtTheSameUpdateRecordedAndPlayed)
{
    const std::filesystem::path demo = folder / "named.dmo";
    int recorded_at = -1;
    {
        const std::shared_ptr<grm_test::Gate> gate = loader->gate("slow_a");
        LoadingApp app(events, "-record -demofile=" + demo.string());
        const boost::shared_ptr<OpeningScreen> screen = open(app);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(app.DemoNamed());
        // Opened late, by another thread: whichever thread holds the load
        // (a loader, or the waiting main thread) lets it go.
        std::thread opener([&gate] {
            gate->wait_arrival();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate->open();
        });
        for (int i = 0; i < 20 && screen->activated_at < 0; ++i)
            app.UpdateApp();
        opener.join();
        recorded_at = screen->activated_at;
        ASSERT_GE(recorded_at, 0);
        EXPECT_TRUE(app.group_resource_manager()->is_group_loaded("level"));
        for (int i = 0; i < 5; ++i)
            app.UpdateApp();
    }
    ASSERT_TRUE(std::filesystem::exists(demo));

    LoadingApp player(events, "-play -demofile=" + demo.string());
    const boost::shared_ptr<OpeningScreen> screen = open(player);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(player.mPlayingDemo);
    ASSERT_TRUE(player.DemoNamed());
    for (int i = 0; i < 20 && screen->activated_at < 0; ++i)
        player.UpdateApp();
    EXPECT_EQ(screen->activated_at, recorded_at);
    EXPECT_TRUE(player.group_resource_manager()->is_group_loaded("level"));
}

} // namespace
