// The second layer's application started headless on a configuration of
// its own: the window mode follows the player's options and is written back
// only when it changed, every update ticks the usage statistics, and the
// group resource manager keeps 512 MiB loaded.

#include "ash_hollow/app/AHApp.h"

#include "ash_hollow/app/DeveloperCommands.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/PathManager.h"
#include "properties/PropertyWnd.h"
#include "resources/GroupResourceManager.h"
#include "ash_hollow/screens/game/AHScreenSystem.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ash_hollow::AHApp;

class AhHeadlessApp : public AHApp
{
public:
    AhHeadlessApp()
    {
        mDemoLink = nullptr;
        mProductName = "AshHollowAppTest";
    }
};

const char full_screen_key[] = "options/@full_screen";
const char wide_screen_key[] = "options/@wide_screen";

// The option's text as stored ("true"/"false" when added, "1"/"0" when an
// existing entry was set again); empty when absent.
std::string stored(const char* key)
{
    bool found = false;
    const orvel::kiln::Config::Entry* entry = orvel::kiln::user_config()->find_attribute(key, found);
    return found ? entry->second.text() : std::string();
}

class AHAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        data_home = fs::temp_directory_path() / ("ash_hollow_app_" + std::to_string(::getpid()));
        fs::remove_all(data_home);
        fs::create_directories(data_home);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        orvel::kiln::PathManager::set_postfix("Kestrel41/AshHollowAppTest/kestrel41");
        app.Init();
        // A user configuration without either option.
        orvel::kiln::user_config()->load((data_home / "none.xml").c_str());
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(data_home, error);
    }
    fs::path data_home;
    AhHeadlessApp app;
};

TEST_F(AHAppTest, WithoutTheOptionsAWindowedNarrowAreaWritesNeitherOption)
{
    ASSERT_EQ(stored(full_screen_key), "");
    app.on_user_config_loaded();
    EXPECT_TRUE(app.mWindowedRequested);
    EXPECT_TRUE(app.mNarrowArea);
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 768);
    app.CreateMainWindow();
    EXPECT_TRUE(app.windowed());
    EXPECT_FALSE(app.IsWideScreen());
    EXPECT_EQ(stored(full_screen_key), "");
    EXPECT_EQ(stored(wide_screen_key), "");
}

TEST_F(AHAppTest, TheOptionsChooseTheModeAndAChangedModeIsStoredOnce)
{
    orvel::kiln::user_config()->set_bool(full_screen_key, true);
    orvel::kiln::user_config()->set_bool(wide_screen_key, true);
    app.on_user_config_loaded();
    EXPECT_FALSE(app.mWindowedRequested);
    EXPECT_FALSE(app.mNarrowArea);
    EXPECT_EQ(app.mWidth, 1280);

    // Back to a store without them: switching to full screen stores true at
    // the next window, once (a second write would store the text "1").
    orvel::kiln::user_config()->load((data_home / "none.xml").c_str());
    app.mNarrowArea = true;
    app.mWindowedRequested = false;
    app.CreateMainWindow();
    EXPECT_EQ(stored(full_screen_key), "true");
    EXPECT_EQ(stored(wide_screen_key), "");
    app.CreateMainWindow();
    EXPECT_EQ(stored(full_screen_key), "true");

    // The wide area (5:3) stores true, the narrow one (4:3) false again:
    // the window made again takes the size the narrow flag says.
    app.mWindowedRequested = true;
    app.mNarrowArea = false;
    app.CreateMainWindow();
    EXPECT_EQ(app.mWidth, 1280);
    EXPECT_EQ(stored(wide_screen_key), "true");
    EXPECT_EQ(stored(full_screen_key), "0");
    app.mNarrowArea = true;
    app.CreateMainWindow();
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(stored(wide_screen_key), "0");
}

TEST_F(AHAppTest, EveryUpdateTicksTheStatisticsEvenWithoutAFrame)
{
    WebStatistics& statistics = WebStatistics::instance();
    statistics.set_hardware_probe([] { return std::string("#hardware"); });
    statistics.start((data_home / "ws.dat").string());
    const std::int64_t before = statistics.session_seconds();
    app.mLeaveLoop = true; // the engine's update updates no frame
    statistics.hold_timers(0, 2000);
    app.UpdateApp();
    EXPECT_EQ(statistics.session_seconds(), before + 2);
    statistics.hold_timers(0, 1000);
    app.UpdateApp();
    EXPECT_EQ(statistics.session_seconds(), before + 3);
}

TEST_F(AHAppTest, TheResourceManagerKeeps512MiBAndTheScreensAreTheSecondLayers)
{
    orvel::resources::GroupResourceManager* groups = app.group_resource_manager();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->memory_level(0).preload_limit, 0u);
    EXPECT_EQ(groups->memory_level(0).clean_threshold, 536870912u);
    EXPECT_NE(dynamic_cast<orvel::kiln_game::ash_hollow::AHScreenSystem*>(app.game_screen_system()),
              nullptr);
}

TEST_F(AHAppTest, TheApplicationOwnsItsDeveloperCommands)
{
    EXPECT_EQ(app.developer_commands(), nullptr);
    app.set_developer_commands(std::make_unique<orvel::kiln_game::ash_hollow::DeveloperCommands>(app));
    ASSERT_NE(app.developer_commands(), nullptr);
    std::vector<std::string> names;
    app.developer_commands()->list_commands(names);
    EXPECT_EQ(names.size(), 3u);
}

} // namespace
