// The fixed-step loop on a clock the test drives: bursts between draws, the
// one-second catch-up limit, sleeping, stepping, and presenting only what
// changed (or once a second).

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

namespace {

using app_test::ClockApp;

// Checks the application's loop and some of its services on a clock that moves only by what a test
// adds and by the sleeps the loop asks for, so results are exact to the millisecond. Loop tests
// set up elapsed time, usually with Stall, step the loop, then compare the update count, the draws
// and the sleeps. The remaining tests use the same application for presenting, deferred widget
// deletion, muting, debug keys and screen sizes.
struct BurstCase
{
    double speed;
    DWORD stall;
    int updates;
    // Holds the update count at the moment of each draw, so {2, 4, 6} is a draw after every second
    // update.
    std::vector<int> drawsAt;
    int sleep;
};

// In the quarter speed case six updates of 40 ms use 240 ms, and the sleep of 30 fits the 10 ms
// then left of 250, a quarter of the stall.
TEST(KilnAppLoop, FixedStepBurstsAndCatchUpLimit)
{
    const std::vector<int> nines = {9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 100};
    const BurstCase cases[] = {
        // 50 updates owed, in bursts of 9 with a draw after each.
        {1.0, 500, 50, {9, 18, 27, 36, 45, 50}, 10},
        // Only one second is made up.
        {1.0, 5000, 100, nines, 10},
        // A quarter speed: 40 ms frames, bursts of two.
        {0.25, 1000, 6, {2, 4, 6}, 30},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " stall " << c.stall);
        ClockApp app;
        app.mUpdateSpeed = c.speed;
        app.Stall(c.stall);
        app.StepUntilSleeps(1);
        EXPECT_EQ(app.mUpdateCount, c.updates);
        EXPECT_EQ(app.drawsAt, c.drawsAt);
        ASSERT_EQ(app.sleeps.size(), 1u);
        EXPECT_EQ(app.sleeps[0], c.sleep);
        EXPECT_EQ(app.mSleepCount, 1);
        // Less than one frame may be left over; with more, the loop would have owed another update
        // instead of a sleep.
        EXPECT_LT(app.mAccumulated, 10.0 / c.speed);
    }
}

// Twenty sleeps give 19 updates because stepping stops at the last sleep, before the update it
// pays for.
TEST(KilnAppLoop, SteadyRunningOneUpdatePerInterval)
{
    ClockApp app;
    app.Stall(0);
    app.StepUntilSleeps(20);
    // Each sleep covers one interval, and one update follows each.
    EXPECT_EQ(app.mUpdateCount, 19);
    for (int s : app.sleeps)
        EXPECT_EQ(s, 10);
}

TEST(KilnAppLoop, HugeSpeedFactorStillRunsUpdates)
{
    // Twenty-eight doublings from the developer keys.
    ClockApp app;
    // A frame now lasts 10 / 268435456 ms, so the 100 ms stall owes a vast number of updates. The
    // test therefore counts passes instead of waiting for the loop to catch up and sleep.
    app.mUpdateSpeed = double(1 << 28);
    app.Stall(100);
    for (int i = 0; i < 20; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_GT(app.mUpdateCount, 0);
}

// Both variants also leave the sleep list empty, so the passes are counted here; there is no sleep
// to stop at.
TEST(KilnAppLoop, SpeedZeroAndPausedRunNothing)
{
    for (int variant = 0; variant < 2; ++variant) {
        ClockApp app;
        if (variant == 0)
            app.mUpdateSpeed = 0.0;
        else
            app.mPaused = true;
        app.Stall(300);
        for (int i = 0; i < 50; ++i)
            app.UpdateAppStep(nullptr);
        EXPECT_EQ(app.mUpdateCount, 0);
        EXPECT_TRUE(app.drawsAt.empty());
        EXPECT_TRUE(app.sleeps.empty());
    }
}

// The argument of Process says whether it may sleep. With no time owed and sleeping refused it
// returns false, yet the state still moves on to the end of the frame.
TEST(KilnAppLoop, SleepRefusedReturnsFalse)
{
    ClockApp app;
    app.Stall(0);
    app.mUpdateState = Kiln::UPDATESTATE_PROCESS_1;
    EXPECT_FALSE(app.Process(false));
    EXPECT_TRUE(app.sleeps.empty());
    EXPECT_EQ(app.mUpdateState, Kiln::UPDATESTATE_FRAME_DONE);
}

// Mode 1 asks for a single update and turns into 2, which holds. Six held passes make three sleeps
// and three redraws, four draws with the first; setting 0 lets the loop run again.
TEST(KilnAppLoop, SteppingModeRunsOneUpdateThenHolds)
{
    ClockApp app;
    app.Stall(0);
    app.UpdateAppStep(nullptr); // messages
    app.mSteppingMode = 1;
    app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(app.drawsAt, std::vector<int>{1});
    EXPECT_EQ(app.mSteppingMode, 2);
    for (int i = 0; i < 6; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.mUpdateCount, 1);
    // Held: every other step sleeps one interval and redraws.
    EXPECT_EQ(app.sleeps, std::vector<int>(3, 10));
    EXPECT_EQ(app.drawsAt.size(), 4u);
    app.mSteppingMode = 0;
    app.StepUntilSleeps(5);
    EXPECT_GT(app.mUpdateCount, 1);
}

// The 30 ms stall is worth three updates, but UpdateApp hands control back after the first. Once
// mLeaveLoop is set it returns false without using the time still owed.
TEST(KilnAppLoop, UpdateAppReturnsAfterAnUpdateAndStopsOnLeave)
{
    ClockApp app;
    app.Stall(30);
    EXPECT_TRUE(app.UpdateApp());
    EXPECT_EQ(app.mUpdateCount, 1);
    app.mLeaveLoop = true;
    EXPECT_FALSE(app.UpdateApp());
    EXPECT_EQ(app.mUpdateCount, 1);
}

TEST(KilnAppLoop, UnfixedStepsTakeTheWholeAccumulatedTime)
{
    // At 100 Hz a frame is 10 ms. The first 5 ms are too few, so Process sleeps 1 ms; with the 17
    // added the single step is 5 + 1 + 17 = 23 ms.
    ClockApp app;
    app.mUnfixedProcessing = true;
    app.mRefreshRate = 100;
    app.Stall(5);
    EXPECT_TRUE(app.Process(true));
    EXPECT_EQ(app.sleeps, std::vector<int>{1});
    EXPECT_EQ(app.mUpdateCount, 0);
    app.now += 17;
    EXPECT_TRUE(app.Process(true));
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(app.mStepLength, 23);
    EXPECT_EQ(app.mUpdateState, Kiln::UPDATESTATE_FRAME_DONE);
    EXPECT_EQ(app.drawsAt, std::vector<int>{1});
}

// The loop's very first pass has no frame to be paced from: it steps at
// once by one refresh interval; the passes after it are paced again.
TEST(KilnAppLoop, FirstUnfixedPassStepsWithoutWaiting)
{
    // Stall is not called first, unlike in the test above, where it gives the loop a time to pace
    // from and the first Process sleeps instead of stepping.
    ClockApp app;
    app.mUnfixedProcessing = true;
    app.mRefreshRate = 100;
    EXPECT_TRUE(app.Process(true));
    EXPECT_TRUE(app.sleeps.empty());
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(app.mStepLength, 10);
    EXPECT_EQ(app.drawsAt, std::vector<int>{1});
    EXPECT_TRUE(app.Process(true));
    EXPECT_EQ(app.sleeps, std::vector<int>{1});
    EXPECT_EQ(app.mUpdateCount, 1);
    app.now += 12; // 13 ms with the sleep
    EXPECT_TRUE(app.Process(true));
    EXPECT_EQ(app.mUpdateCount, 2);
    EXPECT_EQ(app.mStepLength, 13);
}

// The unfixed loop waits once for the rest of its frame: on the same clock
// it steps, draws and measures its steps as a loop that looks every
// millisecond, at any refresh rate and update speed, with slow frames.
TEST(KilnAppLoop, OneWaitForTheFrameStepsAsALookEveryMillisecond)
{
    struct Case
    {
        int refresh;
        double speed;
    };
    const Case cases[] = {{100, 1.0}, {60, 1.0}, {60, 1.5}, {30, 0.25}, {60, 0.0}, {144, 3.0}};
    struct Run
    {
        std::vector<int> stepLengths, drawsAt, stepTimes;
        int waits = 0;
    };
    // Plays one case on a fresh application, with wholeWaits choosing between one wait for the
    // rest of the frame and a look every millisecond.
    const auto run = [](const Case& c, bool whole) {
        struct StepApp : ClockApp
        {
            void UpdateFrames() override
            {
                // The base call comes first so that the step is recorded after its work. The delay
                // below depends only on the number of steps (7 ms at the 7th, 5 ms at the 28th),
                // so both runs meet the same slow frames.
                ClockApp::UpdateFrames();
                stepLengths.push_back(mStepLength);
                stepTimes.push_back(int(now));
                // Some frames take longer, as a slow draw would.
                if (stepLengths.size() % 7 == 0)
                    now += DWORD(stepLengths.size() % 23);
            }
            std::vector<int> stepLengths, stepTimes;
        } app;
        app.mUnfixedProcessing = true;
        app.mRefreshRate = c.refresh;
        app.mUpdateSpeed = c.speed;
        app.wholeWaits = whole;
        app.Stall(0);
        // The clock limit ends both runs at the same time; the pass limit ends a run whose clock
        // hardly moves.
        for (int i = 0; i < 20000 && app.now < 102000; ++i)
            app.UpdateAppStep(nullptr);
        return Run{app.stepLengths, app.drawsAt, app.stepTimes, int(app.waits.size())};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refresh << " Hz, speed " << c.speed);
        const Run looks = run(c, false);
        const Run waits = run(c, true);
        EXPECT_EQ(waits.stepLengths, looks.stepLengths);
        EXPECT_EQ(waits.stepTimes, looks.stepTimes);
        EXPECT_EQ(waits.drawsAt, looks.drawsAt);
        if (c.speed > 0.0) {
            // Guards against two empty runs comparing as equal.
            EXPECT_GT(looks.stepLengths.size(), 10u);
            // About one wait a frame instead of one a millisecond.
            EXPECT_LE(waits.waits, 2 * int(waits.stepLengths.size()) + 2);
            EXPECT_LT(waits.waits, looks.waits);
        } else {
            EXPECT_TRUE(looks.stepLengths.size() <= 1u);
        }
    }
}

TEST(KilnAppLoop, PresentsDirtyWidgetsAndOtherwiseOnceASecond)
{
    ClockApp app;
    Kiln::MemoryImage screen;
    screen.Create(64, 48);
    app.mWidgetManager->SetScreenImage(&screen);
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 0, 0, 10, 10);

    app.now += 100;
    EXPECT_FALSE(app.DrawDirtyStuff());
    EXPECT_EQ(app.mDrawCount, 0);

    app.mWidgetManager->AddChild(&widget);
    widget.MarkDirty();
    // Adding and marking the widget may log events of their own; only the draw is of interest.
    log.clear();
    EXPECT_TRUE(app.DrawDirtyStuff());
    EXPECT_EQ(app.mDrawCount, 1);
    EXPECT_EQ(log.back(), "w:draw");

    log.clear();
    app.now += 10;
    EXPECT_FALSE(app.DrawDirtyStuff());
    EXPECT_TRUE(log.empty());

    // Nothing changed for a second: presented anyway, nothing redrawn.
    app.now += 1000;
    EXPECT_TRUE(app.DrawDirtyStuff());
    EXPECT_EQ(app.mDrawCount, 2);
    EXPECT_TRUE(log.empty());

    // A clock behind the last present does not present.
    widget.MarkDirty();
    // In DWORD arithmetic 5 ms backwards wraps to 4294967291, which would pass for more than a
    // second. Even the dirty widget has to wait here.
    app.now = app.mLastDrawEnd - 5;
    EXPECT_FALSE(app.DrawDirtyStuff());
    EXPECT_EQ(app.mDrawCount, 2);
    // The widget and the screen are destroyed before the application, being declared after it, so
    // the manager must let go of both first.
    app.mWidgetManager->RemoveChild(&widget);
    app.mWidgetManager->SetScreenImage(nullptr);
}

// Reports its own destruction through a flag it does not own, which must outlive the widget.
class Doomed : public widget_test::LogWidget
{
public:
    Doomed(bool* gone, widget_test::Log* log) : LogWidget("d", log, 0, 0, 20, 20), mGone(gone) {}
    ~Doomed() override { *mGone = true; }
    bool* mGone;
};

// An entry belongs to the nesting level at which it was added. Added at level 2, the widget
// survives a pass at level 3 and is deleted by the next pass at level 2.
TEST(KilnAppLoop, SafeDeleteWaitsForItsNestingLevel)
{
    ClockApp app;
    widget_test::Log log;
    bool gone = false;
    app.mNesting = 2;
    app.AddToSafeDeleteList(new Doomed(&gone, &log));
    app.mNesting = 3;
    app.ProcessSafeDeleteList();
    EXPECT_FALSE(gone);
    app.mNesting = 2;
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(app.mSafeDeleteList.empty());
}

TEST(KilnAppLoop, SafeDeletedWidgetIsNotReachedAgain)
{
    ClockApp app;
    widget_test::Log log;
    bool gone = false;
    auto* doomed = new Doomed(&gone, &log);
    // Equal source and destination rectangles keep mouse coordinates unscaled, so (5, 5) falls on
    // the 20 x 20 widget.
    app.mWidgetManager->mMouseDestRect = Kiln::Rect(0, 0, 640, 480);
    app.mWidgetManager->mMouseSourceRect = Kiln::Rect(0, 0, 640, 480);
    app.mWidgetManager->AddChild(doomed);
    // Must be set before the press, which then leaves the widget as focus, hover and last pressed
    // widget at once: three pointers that the deletion has to clear.
    doomed->mWantsFocus = true;
    app.mWidgetManager->OnMouseMove(5, 5);
    app.mWidgetManager->OnMouseDown(5, 5, 1);
    ASSERT_EQ(app.mWidgetManager->mOverWidget, doomed);
    // Retired while still in the tree and under the pointer.
    app.AddToSafeDeleteList(doomed);
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(gone);
    EXPECT_NE(app.mWidgetManager->mOverWidget, static_cast<Kiln::Widget*>(doomed));
    EXPECT_NE(app.mWidgetManager->mFocusWidget, static_cast<Kiln::Widget*>(doomed));
    EXPECT_NE(app.mWidgetManager->mLastDownWidget, static_cast<Kiln::Widget*>(doomed));
    EXPECT_TRUE(app.mWidgetManager->mChildren.empty());
    // Further input finds nothing to notify.
    app.mWidgetManager->OnMouseMove(6, 6);
    app.mWidgetManager->OnMouseUp(6, 6, 1);
    app.mWidgetManager->OnKeyDown('A');
}

// Mutes are counted whatever their argument: two mutes need two unmutes. The devices go to 0
// meanwhile, but GetMusicVolume still gives the stored 0.6, which the last Unmute restores.
TEST(KilnAppServices, MuteCountsAndStoredVolumes)
{
    ClockApp app;
    app.mSoundManager = std::make_unique<app_test::FakeSound>();
    auto* music = new app_test::FakeMusic;
    app.mMusicInterface.reset(music);
    auto& sound = static_cast<app_test::FakeSound&>(*app.mSoundManager);
    app.SetMusicVolume(0.6);
    app.Mute(false);
    app.Mute(true);
    app.Unmute(false);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(music->volumes.back(), 0.0);
    EXPECT_EQ(sound.volumes.back(), 0.0);
    EXPECT_EQ(app.GetMusicVolume(), 0.6);
    app.Unmute(true);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(music->volumes.back(), 0.6);
    EXPECT_EQ(sound.volumes.back(), 0.85);
    // Unmute at zero re-applies and stays at zero.
    app.Unmute(false);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(music->volumes.back(), 0.6);
    // Updates reach both.
    app.UpdateFrames();
    EXPECT_EQ(music->updates, 1);
    EXPECT_EQ(sound.updates, 1);
}

// F10 steps, Shift+F10 ends stepping and Ctrl+F10 switches the speed between 0.25 and 1. A false
// result does not mean that nothing happened: F5 returns false and still turns on the wireframe.
TEST(KilnAppServices, DebugKeysStepAndSpeed)
{
    ClockApp app;
    EXPECT_TRUE(app.HandleDebugKey(VK_F10));
    EXPECT_EQ(app.mSteppingMode, 1);
    app.mWidgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_TRUE(app.HandleDebugKey(VK_F10));
    EXPECT_EQ(app.mSteppingMode, 0);
    app.mWidgetManager->mKeyDown[VK_SHIFT] = false;
    app.mWidgetManager->mKeyDown[VK_CONTROL] = true;
    app.HandleDebugKey(VK_F10);
    EXPECT_EQ(app.mUpdateSpeed, 0.25);
    app.HandleDebugKey(VK_F10);
    EXPECT_EQ(app.mUpdateSpeed, 1.0);
    EXPECT_FALSE(app.HandleDebugKey(VK_F5));
    EXPECT_TRUE(app.mWireframe);
    EXPECT_FALSE(app.HandleDebugKey('Q'));
}

TEST(KilnAppServices, EffectiveSizesAndWideScreen)
{
    ClockApp app;
    EXPECT_FALSE(app.IsWideScreen());
    app.mWidth = 1280;
    app.mHeight = 720;
    EXPECT_TRUE(app.IsWideScreen());
    app.mWidth = 1024;
    app.mHeight = 768;
    EXPECT_FALSE(app.IsWideScreen());
    EXPECT_EQ(app.EffectiveWidth(), 1024);
    // A full size overrides its own dimension only; the height, which has none, still comes from
    // mHeight.
    app.mFullSizeWidth = 1100;
    EXPECT_EQ(app.EffectiveWidth(), 1100);
    EXPECT_EQ(app.EffectiveHeight(), 768);
    EXPECT_EQ(app.mAddTable[100], 100);
    // Entries past 255 stay at 255, so a sum used as the index saturates instead of wrapping.
    EXPECT_EQ(app.mAddTable[300], 255);
}

} // namespace
