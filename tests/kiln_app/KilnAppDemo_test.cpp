// A run recorded through the application's demo bridge and played back: the
// played run sees the same input at the same updates, with the recorded
// seed.

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class BridgedApp : public app_test::ClockApp
{
public:
    explicit BridgedApp(const std::string& commandLine)
    {
        mDemoLink = mDemoBridge.get();
        static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge).SetCommandLineText(commandLine);
    }
    void UpdateFrames() override
    {
        ClockApp::UpdateFrames();
        stepLengths.push_back(mStepLength);
        if (log && !log->empty() && lastSize != log->size()) {
            for (size_t i = lastSize; i < log->size(); ++i)
                timeline.push_back(std::to_string(mUpdateCount) + " " + (*log)[i]);
            lastSize = log->size();
        }
    }
    widget_test::Log* log = nullptr;
    size_t lastSize = 0;
    std::vector<std::string> timeline;
    std::vector<int> stepLengths;
};

struct DemoRoundTrip : ::testing::Test
{
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kiln_app_demo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("XDG_DATA_HOME");
        savedXdg = old ? old : "";
        hadXdg = old != nullptr;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadXdg)
            ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    std::string savedXdg;
    bool hadXdg = false;
};

// Runs the loop for a while, injecting input at fixed steps when asked.
void RunLoop(BridgedApp& app, bool inject)
{
    app.Stall(0);
    bool pressed = false;
    bool released = false;
    for (int i = 0; i < 4000 && !app.mShutdown && app.mUpdateCount < 60; ++i) {
        if (inject && !pressed && app.mUpdateCount == 10) {
            pressed = true;
            PostMessageW(app.mMainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(110, 120));
            PostMessageW(app.mMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 120));
        }
        if (inject && !released && app.mUpdateCount == 20) {
            released = true;
            PostMessageW(app.mMainWindow, WM_LBUTTONUP, 0, MAKELPARAM(111, 121));
            PostMessageW(app.mMainWindow, WM_KEYDOWN, 'Q', 0);
        }
        app.UpdateAppStep(nullptr);
    }
}

TEST_F(DemoRoundTrip, PlaybackRepeatsTheRecordedInput)
{
    const std::string demoFile = (folder / "round.dmo").string();
    std::vector<std::string> recorded;
    unsigned seed = 0;
    {
        BridgedApp app("");
        app.mDemoFileName = demoFile;
        app.mProductName = "KilnDemoProduct";
        app.Init();
        ASSERT_TRUE(app.mInitialized);
        ASSERT_TRUE(app.mRecordingDemo);
        seed = app.mRandomSeed;
        widget_test::Log log;
        widget_test::LogWidget widget("w", &log, 100, 100, 50, 40);
        app.log = &log;
        app.mWidgetManager->AddChild(&widget);
        RunLoop(app, true);
        recorded = app.timeline;
        app.mWidgetManager->RemoveChild(&widget);
    }
    ASSERT_TRUE(std::filesystem::exists(demoFile));
    ASSERT_FALSE(recorded.empty());

    BridgedApp player("-play -demofile=" + demoFile);
    player.mProductName = "KilnDemoProduct";
    player.Init();
    ASSERT_TRUE(player.mInitialized);
    ASSERT_TRUE(player.mPlayingDemo);
    EXPECT_EQ(player.mRandomSeed, seed);
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 100, 100, 50, 40);
    player.log = &log;
    player.mWidgetManager->AddChild(&widget);
    RunLoop(player, false);
    // The last update's input is left out: the tail of the stream's last
    // byte is padding, which the player may read as one more command.
    const auto before = [](const std::vector<std::string>& timeline, int update) {
        std::vector<std::string> out;
        for (const std::string& entry : timeline)
            if (std::stoi(entry) < update)
                out.push_back(entry);
        return out;
    };
    EXPECT_EQ(before(player.timeline, 60), before(recorded, 60));
    EXPECT_GE(before(recorded, 60).size(), 60u);
    player.mWidgetManager->RemoveChild(&widget);
}

TEST_F(DemoRoundTrip, JumpToTheEndRunsWithoutSleepingAndMuted)
{
    const std::string demoFile = (folder / "jump.dmo").string();
    {
        BridgedApp app("");
        app.mDemoFileName = demoFile;
        app.mProductName = "KilnDemoProduct";
        app.Init();
        ASSERT_TRUE(app.mInitialized);
        RunLoop(app, true);
    }
    BridgedApp player("-play -demofile=" + demoFile);
    player.mProductName = "KilnDemoProduct";
    player.Init();
    ASSERT_TRUE(player.mPlayingDemo);
    player.Stall(0);
    Kiln::KilnAppBase::WindowProc(player.mMainWindow, WM_CHAR, L'0', 0);
    EXPECT_EQ(player.mJumpTarget, 60);
    bool mutedOnTheWay = false;
    int firstSleepAt = -1;
    for (int i = 0; i < 4000 && player.mUpdateCount < 60; ++i) {
        player.UpdateAppStep(nullptr);
        if (firstSleepAt < 0 && !player.sleeps.empty())
            firstSleepAt = player.mUpdateCount;
        mutedOnTheWay = mutedOnTheWay || player.IsMuted();
    }
    EXPECT_EQ(player.mUpdateCount, 60);
    // No sleeping on the way; the playback itself ends with the last
    // recorded update, after which the loop runs (and sleeps) as usual.
    EXPECT_TRUE(firstSleepAt < 0 || firstSleepAt >= 59) << firstSleepAt;
    EXPECT_TRUE(mutedOnTheWay);
    // Pausing stops the updates; messages are still handled.
    Kiln::KilnAppBase::WindowProc(player.mMainWindow, WM_CHAR, L'p', 0);
    EXPECT_TRUE(player.mPaused);
}

// Updates of varying length (the frame time a live run measures) replay
// with the recorded lengths; jumping through them takes no real time, and
// after the jump the clock is owed nothing.
TEST_F(DemoRoundTrip, AJumpThroughVaryingFrameTimesRunsWithoutSleeping)
{
    const std::string demoFile = (folder / "frames.dmo").string();
    // Steps of the time measured, at most 100 a second.
    const auto unfixed = [](BridgedApp& app) {
        app.mProductName = "KilnDemoProduct";
        app.mUnfixedProcessing = true;
        app.mRefreshRate = 100;
        app.Init();
    };
    std::vector<int> recorded;
    {
        BridgedApp app("");
        app.mDemoFileName = demoFile;
        unfixed(app);
        ASSERT_TRUE(app.mRecordingDemo);
        app.Stall(0);
        for (int i = 0; i < 4000 && app.mUpdateCount < 60; ++i) {
            // Some frames take longer, as a slow draw would.
            if (i % 7 == 0)
                app.now += DWORD(i % 23);
            app.UpdateAppStep(nullptr);
        }
        recorded = app.stepLengths;
    }
    ASSERT_EQ(recorded.size(), 60u);
    ASSERT_GT(std::set<int>(recorded.begin(), recorded.end()).size(), 2u);

    BridgedApp player("-play -demofile=" + demoFile);
    unfixed(player);
    ASSERT_TRUE(player.mPlayingDemo);
    player.Stall(0);
    Kiln::KilnAppBase::WindowProc(player.mMainWindow, WM_CHAR, L'0', 0);
    ASSERT_EQ(player.mJumpTarget, 60);
    for (int i = 0; i < 4000 && player.mUpdateCount < 60; ++i)
        player.UpdateAppStep(nullptr);
    EXPECT_EQ(player.stepLengths, recorded);
    EXPECT_TRUE(player.sleeps.empty());
    EXPECT_LE(player.mAccumulated, 100.0 / 10);
}

// Steps the loop until the playback has used up its stream (bounded).
void PlayToTheEnd(BridgedApp& player)
{
    player.Stall(0);
    for (int i = 0; i < 4000 && player.mPlayingDemo && !player.mShutdown; ++i)
        player.UpdateAppStep(nullptr);
}

// Records a run of 30 updates; `atUpdate10` runs when update 10 is reached.
// Gives whether the run ended with the narrow game area.
template <class Step> bool RecordShortRun(const std::string& demoFile, Step atUpdate10)
{
    BridgedApp app("");
    app.mDemoFileName = demoFile;
    app.mProductName = "KilnDemoProduct";
    app.Init();
    EXPECT_TRUE(app.mRecordingDemo);
    app.Stall(0);
    bool done = false;
    for (int i = 0; i < 4000 && app.mUpdateCount < 30; ++i) {
        if (!done && app.mUpdateCount == 10) {
            done = true;
            atUpdate10(app);
        }
        app.UpdateAppStep(nullptr);
    }
    return app.mNarrowArea;
}

TEST_F(DemoRoundTrip, AtTheEndOfThePlaybackLiveInputTakesOver)
{
    const std::string demoFile = (folder / "short.dmo").string();
    RecordShortRun(demoFile, [](BridgedApp&) {});
    BridgedApp player("-play -demofile=" + demoFile);
    player.mProductName = "KilnDemoProduct";
    player.Init();
    ASSERT_TRUE(player.mPlayingDemo);
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 100, 100, 50, 40);
    player.mWidgetManager->AddChild(&widget);
    PlayToTheEnd(player);
    ASSERT_FALSE(player.mPlayingDemo);
    EXPECT_FALSE(player.DemoPlaying());

    // A click now reaches the widget, and "p" is a character, not the
    // playback's pause key.
    log.clear();
    PostMessageW(player.mMainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(110, 120));
    PostMessageW(player.mMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 120));
    PostMessageW(player.mMainWindow, WM_LBUTTONUP, 0, MAKELPARAM(110, 120));
    player.mWidgetManager->SetFocus(&widget);
    PostMessageW(player.mMainWindow, WM_CHAR, L'p', 0);
    for (int i = 0; i < 20; ++i)
        player.UpdateAppStep(nullptr);
    const auto pressed = [](const std::string& entry) { return entry.rfind("w:press", 0) == 0; };
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), pressed)) << ::testing::PrintToString(log);
    EXPECT_FALSE(player.mPaused);
    player.mWidgetManager->RemoveChild(&widget);
}

// Ctrl+Alt+Enter switches the game area's narrow mode; played back, the
// replayed keys switch it at the same point.
TEST_F(DemoRoundTrip, ReplayedCtrlAltEnterSwitchesTheNarrowArea)
{
    const std::string demoFile = (folder / "narrow.dmo").string();
    const bool recordedNarrow = RecordShortRun(demoFile, [&](BridgedApp& app) {
        PostMessageW(app.mMainWindow, WM_KEYDOWN, VK_CONTROL, 0);
        PostMessageW(app.mMainWindow, WM_KEYDOWN, VK_MENU, 0);
        PostMessageW(app.mMainWindow, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(app.mMainWindow, WM_KEYUP, VK_RETURN, 0);
        PostMessageW(app.mMainWindow, WM_KEYUP, VK_MENU, 0);
        PostMessageW(app.mMainWindow, WM_KEYUP, VK_CONTROL, 0);
    });
    ASSERT_TRUE(recordedNarrow);
    BridgedApp player("-play -demofile=" + demoFile);
    player.mProductName = "KilnDemoProduct";
    player.Init();
    ASSERT_TRUE(player.mPlayingDemo);
    ASSERT_FALSE(player.mNarrowArea);
    PlayToTheEnd(player);
    EXPECT_TRUE(player.mNarrowArea);
}

// Ctrl+Alt+D writes a snapshot of the recording that ends with command 31.
TEST_F(DemoRoundTrip, CtrlAltDRecordsTheSnapshotCommandBeforeWriting)
{
    const std::string demoFile = (folder / "snapshot.dmo").string();
    BridgedApp app("");
    app.mDemoFileName = demoFile;
    app.mProductName = "KilnDemoProduct";
    app.Init();
    ASSERT_TRUE(app.mRecordingDemo);
    app.Stall(0);
    for (int i = 0; i < 100 && app.mUpdateCount < 5; ++i)
        app.UpdateAppStep(nullptr);
    PostMessageW(app.mMainWindow, WM_KEYDOWN, VK_CONTROL, 0);
    PostMessageW(app.mMainWindow, WM_KEYDOWN, VK_MENU, 0);
    PostMessageW(app.mMainWindow, WM_KEYDOWN, 'D', 0);
    app.mUpdateState = Kiln::UPDATESTATE_MESSAGES;
    app.UpdateAppStep(nullptr);
    ASSERT_TRUE(std::filesystem::exists(demoFile));
    // The last command: delta 0 (4 bits), long (a 0 bit), code 31 (5 bits),
    // written least significant bit first.
    const Kiln::Buffer& stream =
        static_cast<Kiln::KilnAppDemoBridge&>(*app.mDemoBridge).GetDemo().GetStream();
    const int bits = stream.BitCount();
    ASSERT_GE(bits, 10);
    std::string tail;
    for (int i = bits - 10; i < bits; ++i)
        tail += (stream.DataPointer()[i / 8] >> (i % 8)) & 1 ? '1' : '0';
    EXPECT_EQ(tail, "0000011111");
}

// A replayed "minimised" command mutes, unmutes and redraws, and only when
// the state changes.
TEST_F(DemoRoundTrip, AReplayedMinimisedCommandMutesAndRedraws)
{
    BridgedApp app("");
    app.mProductName = "KilnDemoProduct";
    app.mRecordingDemo = false;
    app.mCommandLineParsed = true;
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    auto& bridge = static_cast<Kiln::KilnAppDemoBridge&>(*app.mDemoBridge);
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 0, 0, 10, 10);
    app.mWidgetManager->AddChild(&widget);
    // Without the focus the run is inactive and muted already: what follows
    // is the replayed command's own mute.
    app.mHasFocus = false;
    app.RecomputeActive();
    const int mutes = app.mMuteCount;
    const int autoMutes = app.mAutoMuteCount;
    Kiln::DemoCommand minimised;
    minimised.code = Kiln::DemoCode::Minimised;
    minimised.value = 1;
    bridge.ReplayDemoCommand(minimised);
    EXPECT_TRUE(app.mMinimized);
    EXPECT_EQ(app.mMuteCount, mutes + 1);
    EXPECT_EQ(app.mAutoMuteCount, autoMutes + 1);
    bridge.ReplayDemoCommand(minimised);
    EXPECT_EQ(app.mMuteCount, mutes + 1) << "the same state changes nothing";

    widget.mDirty = false;
    minimised.value = 0;
    bridge.ReplayDemoCommand(minimised);
    EXPECT_FALSE(app.mMinimized);
    EXPECT_EQ(app.mMuteCount, mutes);
    EXPECT_TRUE(widget.mDirty);

    // Once shutdown is requested nothing changes.
    app.mShutdown = true;
    minimised.value = 1;
    bridge.ReplayDemoCommand(minimised);
    EXPECT_FALSE(app.mMinimized);
    app.mShutdown = false;
    app.mWidgetManager->RemoveChild(&widget);
}

} // namespace

namespace {

// An application that was handed no parameters reads the process command
// line, as a program started with "-record -demofile=..." needs.
class ProcessLineApp : public app_test::ClockApp
{
public:
    ProcessLineApp() { mDemoLink = mDemoBridge.get(); }
};

TEST(DemoCommandLine, WithoutHandedParametersTheProcessCommandLineIsParsed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const char* argv[] = {"/opt/game/sunvale", "-record", "-demofile=/tmp/tour one.dmo"};
        platform::set_command_line(3, argv);
        ProcessLineApp app;
        app.mDemoFileName = "kilnapp.dmo";
        app.mRecordingDemo = false;
        app.ParseCommandLine();
        ::_exit(app.mRecordingDemo && !app.mPlayingDemo && app.mDemoFileName == "/tmp/tour one.dmo" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
