// The application's windows, headless: initialisation, the window
// procedure's queue and its rules, delivery of input to widgets through the
// loop, focus and the system dialog bracket.

#include "DeviceReadBack.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/base/RandomNumbers.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs the initialised application with real window handles and follows messages from the window
// procedure to their effects. The procedure answers some messages at once and puts others in a
// queue of the application's own; DeliverQueuedMessages, or a loop pass in the message state, then
// acts on them. Tests therefore check the queue and the state before and after delivery. Most use
// a fixture that makes a fresh application, while the screensaver test builds its own. The last
// tests run the whole loop through Start and end it by a close message or a shutdown.
class WindowApp : public app_test::ClockApp
{
public:
    void CloseRequested() override { ++closeRequests; }
    void AppGotFocus() override { focusLog.push_back("got"); }
    void AppLostFocus() override { focusLog.push_back("lost"); }
    int closeRequests = 0;
    std::vector<std::string> focusLog;
};

// Gives each test an application of its own, already initialised. The product name is set before
// Init, and a failed assertion in SetUp keeps the test body from running.
struct AppWindowTest : ::testing::Test
{
    void SetUp() override
    {
        app = std::make_unique<WindowApp>();
        app->mProductName = "KilnTestProduct";
        app->Init();
        ASSERT_TRUE(app->mInitialized);
        ASSERT_NE(app->mMainWindow, nullptr);
        ASSERT_TRUE(app->mDeviceReady);
    }
    void TearDown() override
    {
        // The pointer is null after a test that destroyed the application itself, as
        // ShutdownTwiceSavesOnce does.
        if (app)
            app->mWidgetManager->RemoveAllChildren(false, false);
        app.reset();
    }
    // Calls the window procedure directly, past the system's message queue, so a test sees its
    // return value and nothing is delivered to widgets yet. The handle is read on every call
    // because a switch of screen mode replaces the window.
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0)
    {
        return Kiln::KilnAppBase::WindowProc(app->mMainWindow, message, w, l);
    }
    // Lists the message numbers waiting for delivery, oldest first, without their parameters.
    std::vector<UINT> Queued() const
    {
        std::vector<UINT> out;
        for (const Kiln::QueuedMessage& m : app->mDeferredMessages)
            out.push_back(m.mMessage);
        return out;
    }
    std::unique_ptr<WindowApp> app;
};

// Also checks what Init leaves behind for other tests to rely on: a 640 x 480 client area, the
// renderer's refresh rate and a screen image for the widgets.
TEST_F(AppWindowTest, InitRecordsByDefaultWithoutAFixedSeed)
{
    EXPECT_TRUE(app->mRecordingDemo);
    EXPECT_FALSE(app->mPlayingDemo);
    // Only a played demo needs a fixed seed; a recorded run is seeded from
    // the clock like any other.
    EXPECT_NE(app->mRandomSeed, 1u);
    EXPECT_EQ(app->mRefreshRate, app->mD3DInterface->GetRefreshRate());
    EXPECT_NE(app->mInvisWindow, nullptr);
    RECT client{};
    GetClientRect(app->mMainWindow, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_NE(app->mWidgetManager->mScreenImage, nullptr);
    EXPECT_NE(app->mNotifyMessage, 0u);
}

// Six messages leave three entries: the second timer joins the first, and the colour change and
// the second display change join the waiting display change, even with a key queued in between.
TEST_F(AppWindowTest, QueueCollapsesTimersAndSystemChangesAndStopsAtClose)
{
    Send(WM_TIMER, 100);
    Send(WM_TIMER, 100);
    Send(WM_DISPLAYCHANGE);
    Send(WM_KEYDOWN, 'A');
    Send(WM_SYSCOLORCHANGE);
    Send(WM_DISPLAYCHANGE);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_TIMER, WM_DISPLAYCHANGE, WM_KEYDOWN}));
    EXPECT_EQ(Send(WM_CLOSE), 0);
    // CloseRequested is called as soon as the message arrives, while the shutdown itself waits for
    // delivery.
    EXPECT_EQ(app->closeRequests, 1);
    // Input behind a close is dropped, so the queue stays at four entries with the close last.
    Send(WM_KEYDOWN, 'B');
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(Queued().back(), UINT(WM_CLOSE));
    EXPECT_EQ(Queued().size(), 4u);
    // Delivering the close shuts the application down.
    app->DeliverQueuedMessages(false);
    EXPECT_TRUE(app->mShutdown);
    EXPECT_TRUE(app->mClosedByMessage);
}

TEST_F(AppWindowTest, SystemKeysAndHotkeysAreSwallowed)
{
    // Zero here means handled, not ignored: the key is still queued for the application.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X'), 0);
    EXPECT_EQ(Queued(), std::vector<UINT>{WM_SYSKEYDOWN});
    EXPECT_EQ(Send(WM_SYSCHAR, '\r'), 0);
    EXPECT_EQ(Send(WM_SETCURSOR), 1);
    // A nonzero answer tells Windows that the background is taken care of, so it is not erased
    // before a draw.
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
    // Full screen refuses the screensaver.
    app->mWindowedCurrent = false;
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    app->mWindowedCurrent = true;
}

// Only the flag is changed to full screen, with no switch of mode, and it is put back before the
// teardown.
TEST_F(AppWindowTest, InputInASystemDialogIsNotQueued)
{
    app->mWindowedCurrent = false;
    app->BeforeSystemDialog();
    Send(WM_KEYDOWN, 'A');
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(Queued().empty());
    // Stands for a key held when the dialog opened, whose release the application would not see.
    // The 400 ms stand for time spent in the dialog; unless they were dropped the loop would try
    // to make them up.
    app->mWidgetManager->mKeyDown[int('A')] = true;
    app->mAccumulated = 400;
    app->AfterSystemDialog();
    EXPECT_FALSE(app->mInSystemDialog);
    EXPECT_EQ(app->mAccumulated, 0.0);
    EXPECT_FALSE(app->mWidgetManager->IsKeyDown('A'));
    app->mWindowedCurrent = true;
}

// Posted messages take the whole way: system queue, window procedure, the application's queue,
// widget. One pass in the message state does all of it and moves on to processing.
TEST_F(AppWindowTest, PostedInputReachesAWidgetThroughTheLoop)
{
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 100, 100, 50, 40);
    widget.mWantsFocus = true;
    app->mWidgetManager->AddChild(&widget);
    HWND w = app->mMainWindow;
    PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(110, 120));
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 120));
    PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(110, 120));
    PostMessageW(w, WM_KEYDOWN, 'K', 0);
    PostMessageW(w, WM_CHAR, L'k', 0);
    PostMessageW(w, WM_KEYUP, 'K', 0);
    app->mUpdateState = Kiln::UPDATESTATE_MESSAGES;
    app->UpdateAppStep(nullptr);
    EXPECT_TRUE(app->mDeferredMessages.empty());
    EXPECT_EQ(app->mUpdateState, Kiln::UPDATESTATE_PROCESS_1);
    // Looks for the event anywhere in the log, so the order of events is not checked.
    const auto has = [&](const std::string& event) {
        return std::find(log.begin(), log.end(), "w:" + event) != log.end();
    };
    EXPECT_TRUE(has("enter"));
    // The widget gets positions relative to its own corner: (110, 120) less (100, 100) is (10,
    // 20). Keys are logged as numbers, 75 for 'K' and 107 for 'k'.
    EXPECT_TRUE(has("press 10,20 b0 c1"));
    EXPECT_TRUE(has("release 10,20 b0 c1"));
    EXPECT_TRUE(has("keydown 75"));
    EXPECT_TRUE(has("char 107"));
    EXPECT_TRUE(has("keyup 75"));
    EXPECT_TRUE(app->mMouseInWindow);
}

TEST_F(AppWindowTest, FocusLossMutesAndReleasesHeldInput)
{
    // The application owns the object; the plain pointer is kept to read the volumes and is valid
    // only while the application holds it.
    auto* music = new app_test::FakeMusic;
    app->mMusicInterface.reset(music);
    app->mHasFocus = true;
    app->mActive = true;
    Send(WM_ACTIVATEAPP, 0);
    // The focus flag drops inside the window procedure, but mActive, the mute and the focus
    // callbacks follow only with delivery. Code that runs between the two sees them disagree.
    EXPECT_FALSE(app->mHasFocus);
    app->DeliverQueuedMessages(false);
    EXPECT_FALSE(app->mActive);
    EXPECT_TRUE(app->IsMuted());
    EXPECT_EQ(music->volumes.back(), 0.0);
    Send(WM_ACTIVATEAPP, 1);
    app->DeliverQueuedMessages(false);
    EXPECT_TRUE(app->mActive);
    EXPECT_FALSE(app->IsMuted());
    EXPECT_EQ(app->focusLog, (std::vector<std::string>{"lost", "got"}));
}

TEST_F(AppWindowTest, CursorKindsAndDrawnCursors)
{
    // Needed for every kind below, since outside the window the arrow is shown whatever kind is
    // set.
    app->mMouseInWindow = true;
    app->SetCursorKind(1);
    EXPECT_EQ(GetCursor(), app->mHandCursor);
    app->SetCursorKind(3);
    // The number is the identifier of a Windows system cursor: 32513 is the text beam, and 32512
    // below is the arrow.
    EXPECT_EQ(platform::cursor_system_id(GetCursor()), 32513);
    app->SetCursorKind(11);
    EXPECT_EQ(GetCursor(), nullptr);

    Kiln::MemoryImage* raw = new Kiln::MemoryImage();
    raw->Create(8, 8);
    boost::shared_ptr<Kiln::Image> image(raw);
    // An image for kind 1 is only stored at first: the system's hand stays until custom cursors
    // are enabled. Kind 12 is drawn from its image without that switch.
    app->SetCursorImage(1, image);
    app->SetCursorImage(13, image); // ignored
    app->SetCursorKind(1);
    EXPECT_TRUE(app->mSystemCursorShown);
    EXPECT_EQ(GetCursor(), app->mHandCursor);
    app->SetCursorImage(12, image);
    app->SetCursorKind(12);
    EXPECT_FALSE(app->mSystemCursorShown);
    EXPECT_TRUE(app->mCursorMoved);
    app->SetCustomCursorsEnabled(true);
    app->SetCursorKind(1);
    EXPECT_FALSE(app->mSystemCursorShown);
    // Outside the window the arrow, and the drawn cursor goes.
    app->mMouseInWindow = false;
    app->ApplyCursor();
    EXPECT_TRUE(app->mSystemCursorShown);
    EXPECT_EQ(platform::cursor_system_id(GetCursor()), 32512);
}

// The statistics overlay's maxima come from what the renderer sent.
TEST_F(AppWindowTest, DrawStatisticsCountTheRenderersWork)
{
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 10, 10, 40, 30);
    widget.fill = Kiln::Color(0xFF336699);
    app->mWidgetManager->AddChild(&widget);
    // Cleared because frames drawn earlier may already have raised the maxima.
    app->mMaxTriangles = app->mMaxDrawPrimitives = app->mMaxRenderStates = 0;
    widget.MarkDirty();
    app->DrawDirtyStuff();
    // A filled rectangle takes two triangles in at least one draw call. The limits are lower
    // bounds, as presenting the frame may add work of its own.
    EXPECT_GE(app->mMaxTriangles, 2);
    EXPECT_GE(app->mMaxDrawPrimitives, 1);
    EXPECT_GT(app->mMaxRenderStates, 0);
    app->mWidgetManager->RemoveChild(&widget);
}

TEST_F(AppWindowTest, ShutdownTwiceSavesOnce)
{
    // Replaces the application's link to demos and the registry with one that counts calls. The
    // functions without a counter do nothing or return a neutral value, so no file or registry is
    // touched through it.
    struct CountingLink : Kiln::KilnAppDemoLink
    {
        void ParseCommandLine(Kiln::KilnAppBase&) override {}
        bool OpenDemoFile(Kiln::KilnAppBase&, std::string&) override { return false; }
        void ReadDisplaySettings(Kiln::KilnAppBase&) override {}
        void WriteDemoFile(Kiln::KilnAppBase&) override {}
        void WriteDemoSnapshot(Kiln::KilnAppBase&) override {}
        void RecordMessage(Kiln::KilnAppBase&, const Kiln::QueuedMessage&) override { ++recorded; }
        void RecordFrameMarker(Kiln::KilnAppBase&) override { ++frames; }
        void RecordStepLength(Kiln::KilnAppBase&, int) override {}
        void RecordDisplaySettings(Kiln::KilnAppBase&) override {}
        void RecordMouseInWindow(Kiln::KilnAppBase&, bool) override {}
        void ReplayDemoCommands(Kiln::KilnAppBase&) override {}
        void PlaybackKey(Kiln::KilnAppBase&, wchar_t) override {}
        bool IsCommandDue(Kiln::KilnAppBase&) override { return false; }
        unsigned SeedRandomNumbers(Kiln::KilnAppBase&, unsigned fresh) override { return fresh; }
        void SetDemoSuspended(Kiln::KilnAppBase&, bool) override {}
        // Changes the text so that the test can tell whether the clipboard result went through the
        // link: "copied" goes in and "replayed" must come out.
        void RecordOrReplayText(Kiln::KilnAppBase&, std::string& text) override { text = "replayed"; }
        void LoadSettingsFromRegistry(Kiln::KilnAppBase&) override {}
        void SaveSettingsToRegistry(Kiln::KilnAppBase&) override { ++saves; }
        void WriteRegistryText(Kiln::KilnAppBase&, const std::string&, const std::string&) override {}
        int saves = 0;
        int recorded = 0;
        int frames = 0;
    } link;
    app->mDemoLink = &link;
    Send(WM_KEYDOWN, 'A');
    // A message is recorded when it is delivered, not when the window procedure queues it.
    app->DeliverQueuedMessages(false);
    EXPECT_EQ(link.recorded, 1);
    app->RunFrameUpdates();
    EXPECT_EQ(link.frames, 1);
    EXPECT_TRUE(app->CopyToClipboard("copied"));
    EXPECT_EQ(app->GetClipboard(), "replayed");
    app->Shutdown();
    app->Shutdown();
    EXPECT_EQ(link.saves, 1);
    EXPECT_FALSE(IsWindowVisible(app->mMainWindow));
    // The link is a local object, and the application still points to it. Destroying the
    // application here, before the link goes out of scope, keeps the teardown from using a dead
    // pointer.
    app.reset();
}

// Each switch goes through the queue and replaces the main window, so a handle kept from before is
// stale afterwards. The full screen window is also topmost.
TEST_F(AppWindowTest, AltEnterSwitchesScreenModeUnlessAModeFailed)
{
    const HWND first = app->mMainWindow;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    app->DeliverQueuedMessages(false);
    EXPECT_FALSE(app->mWindowedRequested);
    EXPECT_FALSE(app->mWindowedCurrent);
    EXPECT_NE(app->mMainWindow, first);
    EXPECT_TRUE(app->mDeviceReady);
    EXPECT_EQ(GetWindowLongW(app->mMainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    Send(WM_SYSKEYDOWN, VK_RETURN);
    app->DeliverQueuedMessages(false);
    EXPECT_TRUE(app->mWindowedRequested);
    EXPECT_TRUE(app->mWindowedCurrent);
    // Once a mode has failed, Alt+Enter stays where it is.
    app->mForceWindowed = true;
    const HWND windowed = app->mMainWindow;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    app->DeliverQueuedMessages(false);
    EXPECT_TRUE(app->mWindowedRequested);
    // An unchanged handle shows that no window was made again, not merely that the mode ended up
    // the same.
    EXPECT_EQ(app->mMainWindow, windowed);
}

// A game area near the display's shape in full screen (the narrow 4:3 area
// on a 5:4 display; here 960 x 768 on the headless 1024 x 768 one) is
// stretched over the whole screen with no bars. Every frame shows the whole
// picture: the first, one in which only a corner was drawn again, and the
// once-a-second present of an unchanged screen.
TEST_F(AppWindowTest, AFullScreenAreaNearTheDisplaysShapeShowsTheWholePicture)
{
    // The sizes are set before the switch, which prepares the device for them. 960 x 768 is 5:4
    // and the screen is 4:3, close enough to be stretched.
    app->mWidth = 960;
    app->mHeight = 768;
    app->SwitchScreenMode(false, true, true);
    ASSERT_TRUE(app->mDeviceReady);
    ASSERT_FALSE(app->mWindowedCurrent);
    const Kiln::Rect presented = app->mD3DInterface->GetPresentationRect();
    ASSERT_EQ(presented, Kiln::Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    // Without a real stretch the checks below would pass without testing it.
    ASSERT_NE(presented.mWidth, 960) << "the picture is stretched";

    widget_test::Log log;
    widget_test::LogWidget back("back", &log, 0, 0, 960, 768);
    widget_test::LogWidget corner("corner", &log, 0, 0, 16, 16);
    back.fill = Kiln::Color(0xFFCC3311);
    corner.fill = Kiln::Color(0xFF1133CC);
    app->mWidgetManager->AddChild(&back);
    app->mWidgetManager->AddChild(&corner);
    // Reads back the picture on the screen, in screen and not game coordinates, as rows of w
    // pixels. The values have no alpha, so a fill of 0xFFCC3311 is compared with 0xCC3311.
    const auto shown = [&](int x, int y) {
        int w = 0;
        const std::vector<uint32_t> screen = device_test::read_shown_rgb(*app->mD3DInterface, &w);
        return screen[size_t(y * w + x)];
    };
    const int cx = presented.mWidth / 2, cy = presented.mHeight / 2;

    app->mWidgetManager->MarkAllDirty();
    ASSERT_TRUE(app->DrawDirtyStuff());
    EXPECT_EQ(shown(cx, cy), 0xCC3311u) << "first frame";
    corner.fill = Kiln::Color(0xFF11CC33);
    corner.MarkDirty();
    // Too short for the once-a-second present, so this frame is due to the dirty corner alone.
    app->now += 100;
    ASSERT_TRUE(app->DrawDirtyStuff());
    EXPECT_EQ(shown(cx, cy), 0xCC3311u) << "a frame in which only the corner was drawn";
    // Screen x 2 is about 1.9 in the game area (2 x 960 / 1024), well inside the 16 x 16 corner.
    EXPECT_EQ(shown(2, 2), 0x11CC33u) << "a frame in which only the corner was drawn";
    app->now += 1000;
    ASSERT_TRUE(app->DrawDirtyStuff()) << "an unchanged screen is presented once a second";
    EXPECT_EQ(shown(cx, cy), 0xCC3311u) << "the unchanged screen";
    // The last pixel of the screen shows the back widget, so the picture reaches the edge without
    // a bar.
    EXPECT_EQ(shown(presented.mWidth - 1, presented.mHeight - 1), 0xCC3311u) << "the unchanged screen";

    app->mWidgetManager->RemoveChild(&corner);
    app->mWidgetManager->RemoveChild(&back);
}

TEST_F(AppWindowTest, TheLastDirect3DErrorIsKeptUnderTheApplicationKey)
{
    // The test application runs without its registry link; give it back
    // one over a scratch store.
    const std::string store = ::testing::TempDir() + "dx_error_registry.dat";
    // A store left by an earlier run could hold the expected text and hide a failed write.
    std::remove(store.c_str());
    platform::set_registry_file(store);
    auto* bridge = dynamic_cast<Kiln::KilnAppDemoBridge*>(app->mDemoBridge.get());
    ASSERT_NE(bridge, nullptr);
    bridge->GetRegistrySettings().SetRegistryKey("Kestrel41\\KilnTestProduct");
    app->mDemoLink = bridge;
    // Returns true for a failing code. The text it keeps as the last error must be the same as the
    // one written to the registry.
    EXPECT_TRUE(Kiln::CheckDXError(E_FAIL, "test failure"));
    // Taken off again because Shutdown saves the settings through whatever link is set.
    app->mDemoLink = nullptr;
    DWORD type = 0;
    char text[128] = {};
    DWORD length = sizeof(text);
    ASSERT_TRUE(bridge->GetRegistrySettings().ReadRegistryValue("Test3D\\RuntimeError", type, text, length));
    EXPECT_EQ(std::string(text), Kiln::GetLastDXErrorText());
    EXPECT_NE(std::string(text).find("test failure"), std::string::npos);
    platform::set_registry_file("");
    std::remove(store.c_str());
}

// The screensaver flag must be set before Init, which picks the hidden cursor and allows several
// instances because of it; the fixture would have called Init too early.
TEST(AppScreenSaver, SmallMovesAreIgnoredUntilTheFourth)
{
    WindowApp app;
    app.mProductName = "KilnSaverProduct";
    app.mScreenSaver = true;
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    EXPECT_FALSE(app.mSingleInstance);
    EXPECT_EQ(app.mCursorKind, 11);
    const HWND w = app.mMainWindow;
    // A close from the system menu is swallowed and the window stays.
    EXPECT_EQ(Kiln::KilnAppBase::WindowProc(w, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_TRUE(IsWindow(w));
    // Message boxes are not shown in screensaver mode.
    EXPECT_EQ(app.ShowMessageBox("text", "caption", MB_OK), 1);
    // Moves to x 301, 302 and 303 are neither acted on nor queued. The next goes to 320, and it
    // ends the screensaver.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Kiln::KilnAppBase::WindowProc(w, WM_MOUSEMOVE, 0, MAKELPARAM(300 + i, 200)), 0);
    EXPECT_TRUE(app.mDeferredMessages.empty());
    Kiln::KilnAppBase::WindowProc(w, WM_MOUSEMOVE, 0, MAKELPARAM(320, 200));
    // Setting the state makes every pass handle messages. The limit lets a missing shutdown fail
    // the check below instead of hanging the test.
    for (int i = 0; i < 20 && !app.mShutdown; ++i) {
        app.mUpdateState = Kiln::UPDATESTATE_MESSAGES;
        app.UpdateAppStep(nullptr);
    }
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(AppWindowTest, StartRunsUntilACloseMessage)
{
    app->mUnfixedProcessing = false;
    int updates = 0;
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 0, 0, 10, 10);
    widget.onUpdate = [&] {
        // Equality posts a single close, matching the one request expected below. More than 25
        // updates are allowed, since a burst under way may finish before the message is read.
        if (++updates == 25)
            PostMessageW(app->mMainWindow, WM_CLOSE, 0, 0);
    };
    app->mWidgetManager->AddChild(&widget);
    app->Start();
    EXPECT_TRUE(app->mShutdown);
    EXPECT_TRUE(app->mClosedByMessage);
    EXPECT_FALSE(app->mLoopRunning);
    EXPECT_FALSE(app->mCursorThreadRunning);
    EXPECT_GE(app->mUpdateCount, 25);
    EXPECT_GT(app->mDrawCount, 0);
    EXPECT_EQ(app->closeRequests, 1);
    app->mWidgetManager->RemoveChild(&widget);
}

// A close wakes the cursor thread rather than waiting out its look: with a
// look of an hour, the shutdown, made once the thread is inside its wait,
// still returns. A watchdog wakes the thread after a minute so that a
// failure ends the test.
TEST_F(AppWindowTest, ShutdownWakesTheCursorThread)
{
    app->mUnfixedProcessing = false;
    app->mCursorLookMs = 3600 * 1000;
    // Guards finished and watchdogWoke, which two threads use. The last check reads watchdogWoke
    // without it, after join has ended the other thread.
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    bool watchdogWoke = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!changed.wait_for(hold, std::chrono::seconds(60), [&] { return finished; })) {
            watchdogWoke = true;
            app->WakeCursorThread();
        }
    });
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 0, 0, 10, 10);
    widget.onUpdate = [&] {
        // Waits until the cursor thread is really inside its wait. A shutdown before that could
        // succeed without waking anything, and the test would prove nothing.
        while (app->CursorWaitsBegun() == 0)
            std::this_thread::yield();
        app->Shutdown();
    };
    app->mWidgetManager->AddChild(&widget);
    app->Start();
    {
        // Set under the lock so that the change cannot fall between the watchdog's test of the
        // flag and its going to sleep, which would lose the notification.
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
    }
    changed.notify_one();
    watchdog.join();
    EXPECT_FALSE(watchdogWoke) << "the shutdown waited for the cursor thread's look to end";
    EXPECT_FALSE(app->mCursorThreadRunning);
    app->mWidgetManager->RemoveChild(&widget);
}

// The window's first paint comes with the loop's first messages and draws
// before any update; the first update still follows without a paced wait,
// by one refresh interval.
TEST_F(AppWindowTest, FirstUpdateAfterTheFirstPaintIsNotPaced)
{
    app->mUnfixedProcessing = true;
    widget_test::Log log;
    widget_test::LogWidget widget("w", &log, 0, 0, 10, 10);
    bool updated = false;
    std::vector<int> drawsBefore;
    std::vector<int> sleepsBefore;
    int firstStep = 0;
    widget.onUpdate = [&] {
        // More updates can follow before the close is handled; they must not overwrite what the
        // first one saw.
        if (updated)
            return;
        updated = true;
        drawsBefore = app->drawsAt;
        sleepsBefore = app->sleeps;
        firstStep = app->mStepLength;
        PostMessageW(app->mMainWindow, WM_CLOSE, 0, 0);
    };
    app->mWidgetManager->AddChild(&widget);
    // Queues the paint that the loop then finds among its first messages.
    InvalidateRect(app->mMainWindow, nullptr, FALSE);
    app->Start();
    ASSERT_TRUE(updated);
    // One draw at update count 0 means that the paint came before the update.
    EXPECT_EQ(drawsBefore, std::vector<int>{0});
    EXPECT_TRUE(sleepsBefore.empty());
    // The interval is rounded up to whole milliseconds: at 60 Hz, 16.67 becomes 17.
    EXPECT_EQ(firstStep, int(std::ceil(1000.0 / double(app->mRefreshRate))));
    app->mWidgetManager->RemoveChild(&widget);
}

} // namespace
