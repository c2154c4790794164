// The main loop: messages, fixed-length updates when enough scaled real time
// has accumulated (in bursts capped so that a frame is drawn between them),
// drawing what changed, and sleeping away the rest of the frame.

#include "kiln/app/KilnAppBase.h"

#include "kiln/base/RandomNumbers.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"

#include "orvel/Profiler.h"

#include "windows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Kiln {

namespace {

void DebugLine(const char* format, double value)
{
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    OutputDebugStringA(line);
}

void DebugLine(const char* format, int value)
{
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    OutputDebugStringA(line);
}

} // namespace

DWORD KilnAppBase::ClockMs()
{
    return timeGetTime();
}

void KilnAppBase::SleepMs(DWORD milliseconds)
{
    Sleep(milliseconds);
}

void KilnAppBase::WaitForFrameMs(DWORD milliseconds)
{
    // A due timer waits for the frame's pass over the messages, which comes
    // at the end of this wait: woken for the window's timer (every update
    // interval, shorter than a refresh), the loop would wait two or three
    // times a frame.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT & ~QS_TIMER);
}

DWORD KilnAppBase::FrameDueMs(double interval) const
{
    const double left = interval - mAccumulated;
    const double due = mUpdateSpeed > 0.0 ? std::ceil(left / mUpdateSpeed) : std::ceil(interval);
    return DWORD(std::clamp(due, 1.0, 1000.0));
}

void KilnAppBase::Start()
{
    if (mShutdown)
        return;
    if (!mCursorThreadRunning) {
        mCursorThreadRunning = true;
        mCursorThread = std::thread([this] { CursorThreadProc(); });
    }
    if (mMainWindow) {
        ShowWindow(mMainWindow, SW_SHOW);
        SetFocus(mMainWindow);
    }
    timeBeginPeriod(1);
    const DWORD start = ClockMs();
    mLoopRunning = true;
    mFirstPassPending = true;
    mLastTimerTick = start;
    RunMainLoop();
    ProcessSafeDeleteList();
    mLoopRunning = false;

    DebugLine("Seconds       = %g\r\n", double(ClockMs() - start) / 1000.0);
    DebugLine("Sleep Count   = %d\r\n", mSleepCount);
    DebugLine("Update Count  = %d\r\n", mUpdateCount);
    DebugLine("Draw Count    = %d\r\n", mDrawCount);
    DebugLine("Draw Time     = %d\r\n", mTotalDrawTime);
    DebugLine("Screen Blt    = %d\r\n", mLastBlitDuration);
    if (mTotalDrawTime + mLastBlitDuration > 0)
        DebugLine("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mTotalDrawTime + mLastBlitDuration));
    timeEndPeriod(1);
    AfterMainLoop();
    SaveSettingsToRegistry();
    WakeCursorThread();
    if (mCursorThread.joinable())
        mCursorThread.join();
}

void KilnAppBase::RunMainLoop()
{
    while (!mShutdown) {
        mLeaveLoop = false;
        UpdateApp();
    }
}

bool KilnAppBase::UpdateApp()
{
    bool updated = false;
    for (;;) {
        if (!UpdateAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool KilnAppBase::UpdateAppStep(bool* updated)
{
    orvel::ProfileScope scope("KilnAppBase::UpdateAppStep");
    if (updated)
        *updated = false;
    if (mLeaveLoop)
        return false;
    if (mUpdateState == UPDATESTATE_FRAME_DONE)
        mUpdateState = UPDATESTATE_MESSAGES;
    ++mNesting;
    if (mUpdateState == UPDATESTATE_MESSAGES) {
        orvel::ProfileScope stage("KilnAppBase::UpdateAppStep.UPDATESTATE_MESSAGES");
        MSG msg;
        while (!mShutdown && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (DemoPlaying() && mDemoLink)
            mDemoLink->ReplayDemoCommands(*this);
        if (DemoPlaying() != mCursorToldDemoPlaying) {
            mCursorToldDemoPlaying = DemoPlaying();
            WakeCursorThread();
        }
        if (!DeliverQueuedMessages(false))
            mUpdateState = UPDATESTATE_PROCESS_1;
    } else if (mSteppingMode == 0) {
        orvel::ProfileScope stage("KilnAppBase::UpdateAppStep.Process");
        const int before = mUpdateCount;
        Process(mAllowSleep);
        if (updated)
            *updated = mUpdateCount != before;
    } else if (mSteppingMode == 2) {
        orvel::ProfileScope stage("KilnAppBase::UpdateAppStep.Sleep");
        SleepMs(DWORD(mUpdateInterval));
        mUpdateState = UPDATESTATE_FRAME_DONE;
        DrawDirtyStuff();
    } else {
        orvel::ProfileScope stage("KilnAppBase::UpdateAppStep.DoUpdateFrames");
        mSteppingMode = 2;
        RunFrameUpdates();
        UpdateSmooth(1.0f);
        DrawDirtyStuff();
    }
    --mNesting;
    return true;
}

void KilnAppBase::UpdateAccumulator()
{
    const DWORD now = ClockMs();
    if (mLastAccumulation != 0)
        mAccumulated = std::min(mAccumulated + double(DWORD(now - mLastAccumulation)) * mUpdateSpeed, 1000.0);
    mLastAccumulation = now;
}

bool KilnAppBase::Process(bool allowSleep)
{
    if (mUnfixedProcessing)
        return ProcessUnfixed(allowSleep);
    orvel::ProfileScope scope("KilnAppBase::Process");
    const double frameTime = double(mUpdateInterval) / mUpdateSpeed;
    mStepLength = mUpdateInterval;

    if (DemoPlaying() && (mUpdateCount < mJumpTarget || mFastForward)) {
        static DWORD jumpDrawTime = GetTickCount();
        if (!mMutedForJump && !mStepOne) {
            mMutedForJump = true;
            Mute(true);
        }
        while (mUpdateCount < mJumpTarget || mFastForward) {
            mLastAccumulation = ClockMs();
            mAccumulated = 0;
            const int before = mUpdateCount;
            if (RunFrameUpdates()) {
                ProcessSafeDeleteList();
                UpdateSmooth(1.0f);
                ProcessSafeDeleteList();
            }
            // Leaving the jump for a while, the frame ends so that the next
            // step replays the commands that are due; otherwise a command
            // due at this update would hold the jump for ever.
            if (mUpdateCount == before) {
                mUpdateState = UPDATESTATE_FRAME_DONE;
                return true;
            }
            if (GetTickCount() - jumpDrawTime < 1000 && !mStepOne)
                continue;
            mStepOne = false;
            jumpDrawTime = GetTickCount();
            mUpdateState = UPDATESTATE_FRAME_DONE;
            DrawDirtyStuff();
            return true;
        }
        if (mMutedForJump) {
            mMutedForJump = false;
            if (mSoundManager)
                mSoundManager->StopAllSounds();
            Unmute(true);
        }
    }

    if (mPaused || !(mUpdateSpeed > 0.0)) {
        ProcessSafeDeleteList();
        return true;
    }
    UpdateAccumulator();

    if (mUpdateState == UPDATESTATE_PROCESS_1) {
        orvel::ProfileScope stage("KilnAppBase::Process.UPDATESTATE_PROCESS_1");
        ++mUpdatesThisFrame;
        // The burst limit grows with the speed factor, which the developer keys
        // double without bound: kept within int so the comparison stays defined.
        const double burstLimit = std::min(std::ceil(mUpdateSpeed * 10.0), double(INT_MAX));
        if (mUpdatesThisFrame < int(burstLimit) && frameTime <= mAccumulated) {
            if (RunFrameUpdates())
                mUpdateState = UPDATESTATE_PROCESS_2;
            mNewUpdate = true;
            ProcessSafeDeleteList();
            return true;
        }
    } else if (mUpdateState == UPDATESTATE_PROCESS_2) {
        orvel::ProfileScope stage("KilnAppBase::Process.UPDATESTATE_PROCESS_2");
        mUpdateState = UPDATESTATE_FRAME_DONE;
        ProcessSafeDeleteList();
        UpdateSmooth(1.0f);
        ProcessSafeDeleteList();
        mAccumulated -= frameTime;
        ProcessSafeDeleteList();
        return true;
    }

    mUpdateState = UPDATESTATE_FRAME_DONE;
    mUpdatesThisFrame = 0;
    if (mNewUpdate) {
        DrawDirtyStuff();
    } else {
        const int sleepTime = int(frameTime - mAccumulated);
        if (sleepTime > 0) {
            if (!allowSleep)
                return false;
            orvel::ProfileScope stage("KilnAppBase::Process.Sleep");
            ++mSleepCount;
            SleepMs(DWORD(sleepTime));
        }
    }
    ProcessSafeDeleteList();
    return true;
}

bool KilnAppBase::ProcessUnfixed(bool allowSleep)
{
    const double refreshInterval = 1000.0 / double(std::max(mRefreshRate, 1));
    // The pacing spaces frames apart; the very first pass of the loop has no
    // frame before it to be spaced from, so it steps at once by one refresh
    // interval (the step a paced first pass would take) instead of sleeping
    // that long with nothing on the screen. The window's first paint, which
    // the loop's first messages dispatch, draws before any update and starts
    // the clock, but is no stepped frame either.
    const bool firstPass = mLastAccumulation == 0 || mFirstPassPending;
    mFirstPassPending = false;
    UpdateAccumulator();
    if (firstPass && !DemoPlaying())
        mAccumulated = std::max(mAccumulated, std::ceil(refreshInterval));
    mUpdateState = UPDATESTATE_FRAME_DONE;
    // A played update takes its length from the demo, so a jump through the
    // playback needs no real time to pass: it runs back to back, and owes
    // the clock nothing when it ends.
    const bool jumping = DemoPlaying() && (mUpdateCount < mJumpTarget || mFastForward);
    if (jumping)
        mAccumulated = std::max(mAccumulated, refreshInterval);
    if (allowSleep && mAccumulated < refreshInterval) {
        // One wait for the rest of the frame instead of a look every
        // millisecond; input ends it at once, and the loop's next pass
        // dispatches it before this check comes again.
        orvel::ProfileScope stage("KilnAppBase::ProcessUnfixed.Sleep");
        WaitForFrameMs(FrameDueMs(refreshInterval));
        return true;
    }
    {
        orvel::ProfileScope scope("KilnAppBase::ProcessUnfixed");
        if (!DemoPlaying())
            mStepLength = int(mAccumulated);
        if (DemoRecording() && mDemoLink)
            mDemoLink->RecordStepLength(*this, mStepLength);
        mAccumulated = jumping ? 0.0 : mAccumulated - mStepLength;
        if (!mPaused && mStepLength > 0) {
            if (RunFrameUpdates() && !mShutdown && !(DemoPlaying() && (GetKeyState(VK_SHIFT) & 0x8000)))
                DrawDirtyStuff();
        }
    }
    ProcessSafeDeleteList();
    return true;
}

bool KilnAppBase::RunFrameUpdates()
{
    if (DemoPlaying() && mDemoLink && mDemoLink->IsCommandDue(*this))
        return false;
    if (DemoRecording() && mDemoLink)
        mDemoLink->RecordFrameMarker(*this);
    UpdateFrames();
    return true;
}

void KilnAppBase::UpdateFrames()
{
    orvel::ProfileScope scope("UpdateFrames()");
    ++mUpdateCount;
    if (!mMinimized)
        mWidgetManager->UpdateFrame();
    if (mMusicInterface)
        mMusicInterface->Update();
    if (mSoundManager)
        mSoundManager->Update();
}

namespace {

// The widget manager draws only the dirty widgets; this tells whether there
// are any, so that an unchanged screen is not presented again.
bool AnyDirty(const WidgetContainer& container)
{
    if (container.mDirty)
        return true;
    for (const Widget* child : container.mChildren)
        if (AnyDirty(*child))
            return true;
    return false;
}

} // namespace

bool KilnAppBase::DrawDirtyStuff()
{
    orvel::ProfileScope scope("KilnAppBase::DrawDirtyStuff");
    ChangeDrawScope(false);
    RandomSectionExitGuard leaveOnThrow;
    const DWORD now = ClockMs();
    mDrawing = true;
    bool drawn = false;
    if (mWidgetManager->mScreenImage && AnyDirty(*mWidgetManager)) {
        ResetDrawStatistics();
        drawn = mWidgetManager->DrawToScreen();
        FoldDrawStatistics();
        DrawDiagnosticsOverlay();
        // The children are clean once drawn; the manager's own flag only
        // said that one of them was dirty.
        mWidgetManager->mDirty = false;
        ++mWidgetDrawCount;
    }
    mDrawing = false;
    const bool due = drawn || DWORD(now - mLastDrawStart) >= 1000 || mCursorMoved;
    if (!due || int32_t(now - mLastDrawEnd) < 0) {
        mNewUpdate = false;
        ChangeDrawScope(true);
        return false;
    }
    ++mDrawCount;
    mTotalDrawTime += int(ClockMs() - now);
    mLastDrawStart = ClockMs();
    Redraw(nullptr);
    UpdateAccumulator();
    mLastBlitDuration = int(ClockMs() - mLastDrawStart);
    mLastDrawEnd = ClockMs();
    mNewUpdate = false;
    mCursorMoved = false;
    ChangeDrawScope(true);
    return true;
}

void KilnAppBase::Redraw(const Rect* /*rect*/)
{
    orvel::ProfileScope scope("KilnAppBase::Redraw");
    if (mDrawing || mShutdown)
        return;
    if (mD3DInterface && mDeviceReady)
        mD3DInterface->Redraw();
}

} // namespace Kiln
