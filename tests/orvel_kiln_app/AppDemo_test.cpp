// The engine application's demo reaches the demo input streams and the
// demo-synchronised settings: a recording captures the user files the game
// reads, and its playback reads them from the demo even after the files
// changed.

#include "orvel_kiln_app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "AppTestSupport.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "orvel/FStream.h"
#include "orvel_kiln/ConfigDemo.h"
#include "orvel_kiln/DemoStream.h"
#include "orvel_kiln/DemoStreamSource.h"
#include "orvel_kiln/StartupConfigValues.h"

namespace {

using namespace app_test;

// An App with its demo bridge as its link, run with this command line.
struct DemoApp : TestApp
{
    DemoApp(Events& events, const std::string& commandLine) : TestApp(events)
    {
        mDemoLink = mDemoBridge.get();
        Bridge().SetCommandLineText(commandLine);
    }
    Kiln::KilnAppDemoBridge& Bridge() { return static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge); }
};

struct AppDemoTest : ::testing::Test
{
    void SetUp() override
    {
        remove_program_files();
        folder = app_data_folder() / "demo_test";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A saved game: the stream header and three numbers.
    void WriteSave(int first)
    {
        orvel::io::OFStream out((folder / "save.dat").string().c_str());
        for (int i = 0; i < 3; ++i)
            out.write_int(first + i);
        out.close();
    }
    std::vector<int> ReadSave()
    {
        orvel::kiln::DemoIFStream in((folder / "save.dat").string().c_str());
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i)
            seen.push_back(in.read_int());
        return seen;
    }
    std::filesystem::path folder;
    Events events;
};

TEST_F(AppDemoTest, ARecordingCapturesWhatTheGameReadsAndPlaybackRepeatsIt)
{
    const std::string demoFile = (folder / "run.dmo").string();
    WriteSave(100);
    {
        DemoApp app(events, "-demofile=" + demoFile);
        app.init_and_show();
        ASSERT_TRUE(app.mInitialized);
        ASSERT_TRUE(app.mRecordingDemo);
        ASSERT_TRUE(orvel::kiln::demo_stream_source());
        EXPECT_TRUE(orvel::kiln::demo_stream_source()->is_recording_demo());
        EXPECT_EQ(ReadSave(), (std::vector<int>{100, 101, 102}));
        // A demo-synchronised value read now is captured with the demo.
        EXPECT_EQ(orvel::kiln::startup_config::mouse_hover_time.get(), -1);
        const auto& texts = app.Bridge().GetDemo().GetTextCaptures();
        ASSERT_EQ(texts.count("app/@mouse_hover_time"), 1u);
        EXPECT_EQ(texts.at("app/@mouse_hover_time"), "-1");
        EXPECT_EQ(app.Bridge().GetDemo().GetFileCaptures().size(), 1u);
    }
    // The App is gone and so is its link.
    EXPECT_FALSE(orvel::kiln::demo_stream_source());
    EXPECT_FALSE(orvel::kiln::config_demo());
    ASSERT_TRUE(std::filesystem::exists(demoFile));

    WriteSave(500);
    DemoApp player(events, "-play -demofile=" + demoFile);
    player.init_and_show();
    ASSERT_TRUE(player.mInitialized);
    ASSERT_TRUE(player.mPlayingDemo);
    EXPECT_EQ(ReadSave(), (std::vector<int>{100, 101, 102}));
}

} // namespace
