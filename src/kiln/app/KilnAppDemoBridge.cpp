/*
 * Passes state and events between the application object and the demo recorder and player, the
 * command line parser and the registry settings. While recording, window messages and frame events
 * become calls on the demo object; while replaying, decoded commands come back through
 * ReplayDemoCommand and act on the application and its widget manager. The application keeps its
 * own copies of the demo flags and settings, so calls that may change them end by copying the
 * result back. Command line parsing hands over the demo names and mode that opening the demo file
 * then relies on.
 */
#include "kiln/app/KilnAppDemoBridge.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <csignal>

namespace Kiln {

// The members declared after mApp take references to this bridge and to mDemo, so their order in
// the class matters: mDemo must exist before mCommandLine and mRegistry are built on it.
KilnAppDemoBridge::KilnAppDemoBridge(KilnAppBase& app) : mApp(app) {}

// Copies one way, from the demo object to the application. Calling it before the application's own
// values have been handed to mDemo would overwrite them.
void KilnAppDemoBridge::SyncFlags()
{
    mApp.mRecordingDemo = mDemo.IsRecording();
    mApp.mPlayingDemo = mDemo.IsPlaying();
    mApp.mDemoSuspended = mDemo.IsSuspended();
    mApp.mDemoFileName = mDemo.GetFileName();
}

void KilnAppDemoBridge::ParseCommandLine(KilnAppBase& app)
{
    // The application's presets go in before parsing, so the parser starts from them and SyncFlags
    // at the end brings back the combined result.
    mDemo.SetBaseName(app.mDemoBaseName);
    mDemo.SetFileName(app.mDemoFileName);
    // Playing takes precedence: when both flags are set, the recording flag is not passed on.
    if (app.mPlayingDemo)
        mDemo.SetPlaying(true);
    else
        mDemo.SetRecording(app.mRecordingDemo);
    if (mCommandLineText)
        mCommandLine.ParseCommandLineText(*mCommandLineText);
    else
        mCommandLine.ParseCommandLine(GetCommandLineA());
    if (mCommandLine.IsScreenSaver())
        app.mScreenSaver = true;
    app.mDemoNamed = mCommandLine.NamesDemo();
    // An empty folder means none was given, and the application keeps the one it has.
    if (!mCommandLine.GetProgramFolder().empty())
        app.mProgramFolder = mCommandLine.GetProgramFolder();
    SyncFlags();
}

bool KilnAppDemoBridge::OpenDemoFile(KilnAppBase& app, std::string& error)
{
    const bool ok = mDemo.OpenDemoFile(error);
    // The flags and the seed are copied back even when opening failed, so the application matches
    // the demo object either way; the caller learns of the failure from the result and the error
    // text.
    SyncFlags();
    app.mRandomSeed = mDemo.GetRandomSeed();
    return ok;
}

void KilnAppDemoBridge::ReadDisplaySettings(KilnAppBase& /*app*/)
{
    // Display settings are ordinary commands in the stream: replaying reaches ReplayDemoCommand,
    // where code 20 fills in the application's window fields.
    mDemo.ReplayDemoCommands();
}

void KilnAppDemoBridge::WriteDemoFile(KilnAppBase& /*app*/)
{
    mDemo.WriteDemoFile();
}

void KilnAppDemoBridge::WriteDemoSnapshot(KilnAppBase& /*app*/)
{
    // The snapshot has to be recorded first, or the file written next would lack it.
    mDemo.RecordSnapshot();
    mDemo.WriteDemoFile();
}

// Turns a window message into demo records. Hover, leave and close count only for the
// application's two windows and activation only for the main one, while keys, characters, wheel
// and mouse buttons are taken whatever the window.
void KilnAppDemoBridge::RecordMessage(KilnAppBase& app, const QueuedMessage& m)
{
    const bool ownWindow = m.mWindow == app.mMainWindow || m.mWindow == app.mInvisWindow;
    int x = GET_X_LPARAM(m.mLParam);
    int y = GET_Y_LPARAM(m.mLParam);
    switch (m.mMessage) {
    case WM_ACTIVATEAPP:
        if (m.mWindow == app.mMainWindow)
            mDemo.RecordFocus(m.mWParam != 0);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        mDemo.RecordKeyDown(int(m.mWParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mDemo.RecordKeyUp(int(m.mWParam));
        break;
    case WM_CHAR:
        // Keeps the low 16 bits, which is one UTF-16 unit.
        mDemo.RecordCharacter(wchar_t(m.mWParam & 0xFFFF));
        break;
    case WM_MOUSEWHEEL:
        // One wheel notch is 120, so a delta of 120 is recorded as 1 and -240 as -2; the division
        // drops anything short of a full notch.
        mDemo.RecordMouseWheel(int(int8_t(GET_WHEEL_DELTA_WPARAM(m.mWParam) / 120)));
        break;
    case WM_MOUSEHOVER:
        if (ownWindow) {
            app.mWidgetManager->MapMousePoint(x, y);
            mDemo.RecordMouseHover(x, y);
        }
        break;
    case WM_MOUSELEAVE:
        if (ownWindow)
            mDemo.RecordMouseTrackingLeft();
        break;
    case WM_CLOSE:
        if (ownWindow)
            mDemo.RecordClose();
        break;
    default:
        // This range covers mouse movement and the left, right and middle buttons; the wheel
        // message lies just above it and has its own case.
        if (m.mMessage >= WM_MOUSEMOVE && m.mMessage <= WM_MBUTTONDBLCLK) {
            // The point is mapped before it is recorded, and the position goes in ahead of the
            // button, because a button record holds no coordinates and replay relies on the
            // position that precedes it.
            app.mWidgetManager->MapMousePoint(x, y);
            mDemo.RecordMousePosition(x, y);
            // The number gives button and click count: 1 and 2 are a single and double left click,
            // -1 and -2 the same for the right button, 3 the middle one. Releases use the
            // single-click number.
            switch (m.mMessage) {
            case WM_LBUTTONDOWN:
                mDemo.RecordMouseButton(true, 1);
                break;
            case WM_LBUTTONDBLCLK:
                mDemo.RecordMouseButton(true, 2);
                break;
            case WM_RBUTTONDOWN:
                mDemo.RecordMouseButton(true, -1);
                break;
            case WM_RBUTTONDBLCLK:
                mDemo.RecordMouseButton(true, -2);
                break;
            case WM_MBUTTONDOWN:
                mDemo.RecordMouseButton(true, 3);
                break;
            case WM_LBUTTONUP:
                mDemo.RecordMouseButton(false, 1);
                break;
            case WM_RBUTTONUP:
                mDemo.RecordMouseButton(false, -1);
                break;
            case WM_MBUTTONUP:
                mDemo.RecordMouseButton(false, 3);
                break;
            default:
                break;
            }
        }
        break;
    }
}

void KilnAppDemoBridge::RecordFrameMarker(KilnAppBase& /*app*/)
{
    mDemo.RecordFrame();
}

void KilnAppDemoBridge::RecordStepLength(KilnAppBase& /*app*/, int milliseconds)
{
    mDemo.RecordStepLength(milliseconds);
}

void KilnAppDemoBridge::RecordDisplaySettings(KilnAppBase& app)
{
    // These are the same fields that code 20 restores in ReplayDemoCommand; a field added here
    // needs its counterpart there.
    DemoDisplaySettings s;
    s.windowed = app.mWindowedRequested;
    s.refreshRate = uint8_t(app.mRefreshRate);
    s.fullSizeWidth = app.mFullSizeWidth;
    s.fullSizeHeight = app.mFullSizeHeight;
    s.width = app.mWidth;
    s.height = app.mHeight;
    s.offsetX = app.mGameAreaOffset.x;
    s.offsetY = app.mGameAreaOffset.y;
    s.narrowArea = app.mNarrowArea;
    mDemo.RecordDisplaySettings(s);
}

void KilnAppDemoBridge::RecordMouseInWindow(KilnAppBase& /*app*/, bool inside)
{
    if (inside)
        mDemo.RecordMouseEntered();
    else
        mDemo.RecordMouseLeft();
}

void KilnAppDemoBridge::ReplayDemoCommands(KilnAppBase& app)
{
    mDemo.ReplayDemoCommands();
    // The stream is used up: live input takes over, and keys no longer go
    // to the playback controls.
    if (app.mPlayingDemo && !mDemo.IsPlaying()) {
        // The application's flag still holds the state from before the replay, which is how the
        // end of playback is noticed, and clearing it makes this happen once. Calling SyncFlags
        // before the test would hide the change.
        app.mPlayingDemo = false;
        app.ApplyCursor();
    }
}

// Copies the playback state in, lets mPlayback handle the character, copies the state out, and
// then carries out the request, so dialogs and the time reset see the updated values.
void KilnAppDemoBridge::PlaybackKey(KilnAppBase& app, wchar_t character)
{
    // The loop changes these too (a jump reached, a single step done).
    mPlayback.speed = app.mUpdateSpeed;
    mPlayback.paused = app.mPaused;
    mPlayback.jumpTarget = app.mJumpTarget;
    mPlayback.singleStep = app.mStepOne;
    mPlayback.fastForward = app.mFastForward;
    const DemoPlaybackRequest request = mPlayback.HandleCharacter(
        character, app.mUpdateCount, mDemo.GetTotalUpdateCount(), app.mUpdateInterval);
    app.mUpdateSpeed = mPlayback.speed;
    app.mPaused = mPlayback.paused;
    app.mJumpTarget = mPlayback.jumpTarget;
    app.mStepOne = mPlayback.singleStep;
    app.mFastForward = mPlayback.fastForward;
    switch (request) {
    case DemoPlaybackRequest::ResetTime:
        ResetTimeAccumulation();
        break;
    case DemoPlaybackRequest::ShowJumpToTime:
        app.ShowJumpToTimeDialog();
        break;
    case DemoPlaybackRequest::ShowMarkerList:
        app.ShowMarkerListDialog();
        break;
    case DemoPlaybackRequest::ToggleSoundMute:
        // Remembers which half of the toggle comes next, so that each Mute from this key is
        // followed by one Unmute.
        mSoundMutedByKey = !mSoundMutedByKey;
        if (mSoundMutedByKey)
            app.Mute(false);
        else
            app.Unmute(false);
        break;
    default:
        break;
    }
}

bool KilnAppDemoBridge::IsCommandDue(KilnAppBase& /*app*/)
{
    return mDemo.IsCommandDue();
}

unsigned KilnAppDemoBridge::SeedRandomNumbers(KilnAppBase& /*app*/, unsigned freshSeed)
{
    return mDemo.SeedRandomNumbers(freshSeed);
}

void KilnAppDemoBridge::SetDemoSuspended(KilnAppBase& /*app*/, bool suspended)
{
    mDemo.SetDemoSuspended(suspended);
    SyncFlags();
}

void KilnAppDemoBridge::RecordOrReplayText(KilnAppBase& /*app*/, std::string& text)
{
    mDemo.RecordOrReplayText(text);
}

// Fills the registry values from the application. It runs before loading, to supply defaults, and
// before saving, to supply current values.
void KilnAppDemoBridge::TakeSettings(const KilnAppBase& app)
{
    RegistrySettingValues& v = mRegistry.Values();
    v.musicVolume = app.mMusicVolume;
    v.sfxVolume = app.mSfxVolume;
    v.muteCount = app.mMuteCount;
    v.autoMuteCount = app.mAutoMuteCount;
    v.preferredX = app.mPreferredPos.x;
    v.preferredY = app.mPreferredPos.y;
    v.customCursors = app.mCustomCursors;
    v.waitForVSync = app.mWaitForVSync;
}

void KilnAppDemoBridge::LoadSettingsFromRegistry(KilnAppBase& app)
{
    // What the application set before Init stays unless a value is stored.
    TakeSettings(app);
    // The key must be set before loading. Saving sets none itself, so it depends on this having
    // been done.
    mRegistry.SetRegistryKey(app.mRegKey);
    mRegistry.LoadSettingsFromRegistry(app.mScreenSaver);
    const RegistrySettingValues& v = mRegistry.Values();
    app.mMusicVolume = v.musicVolume;
    app.mSfxVolume = v.sfxVolume;
    // Only the general mute count comes back; the automatic one was handed in by TakeSettings, but
    // the application keeps its own.
    app.mMuteCount = v.muteCount;
    app.mPreferredPos = POINT{v.preferredX, v.preferredY};
    app.mCustomCursors = v.customCursors;
    app.mWaitForVSync = v.waitForVSync;
    // The cursor needs applying again only when its setting was actually read.
    if (mRegistry.CustomCursorsRead())
        app.ApplyCursor();
}

void KilnAppDemoBridge::SaveSettingsToRegistry(KilnAppBase& app)
{
    TakeSettings(app);
    mRegistry.SaveSettingsToRegistry();
}

int KilnAppDemoBridge::GetUpdateCount() const
{
    return mApp.mUpdateCount;
}

void KilnAppDemoBridge::SetUpdateCount(int count)
{
    mApp.mUpdateCount = count;
}

bool KilnAppDemoBridge::IsShutdownRequested() const
{
    return mApp.mShutdown;
}

bool KilnAppDemoBridge::IsClosedByMessage() const
{
    return mApp.mClosedByMessage;
}

std::string KilnAppDemoBridge::GetProductVersion() const
{
    return mApp.mProductVersion;
}

void KilnAppDemoBridge::ResetTimeAccumulation()
{
    // Drops the time saved up and starts counting from now, so that time already passed does not
    // turn into updates.
    mApp.mAccumulated = 0;
    mApp.mLastAccumulation = mApp.ClockMs();
}

// Carries out one decoded command. Short and long commands number their codes separately: code 1
// is a mouse button when short but a focus change when long, so the short ones must be dealt with
// before the switch.
void KilnAppDemoBridge::ReplayDemoCommand(const DemoCommand& c)
{
    const LPARAM at = MAKELPARAM(c.x, c.y);
    QueuedMessage m{mApp.mMainWindow, 0, 0, at};
    WidgetManager& widgets = *mApp.mWidgetManager;
    if (c.isShort && c.code == 1) {
        static const struct
        {
            int button;
            UINT down;
            UINT up;
        } kButtons[] = {{1, WM_LBUTTONDOWN, WM_LBUTTONUP},
                        {2, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
                        {-1, WM_RBUTTONDOWN, WM_RBUTTONUP},
                        {-2, WM_RBUTTONDBLCLK, WM_RBUTTONUP},
                        {3, WM_MBUTTONDOWN, WM_MBUTTONUP}};
        // A value missing from the table, such as 4, matches no row and is ignored.
        for (const auto& b : kButtons)
            if (b.button == c.value) {
                // The position came with its own command just before.
                if (c.down)
                    widgets.OnMouseDown(c.x, c.y, c.value);
                else
                    widgets.OnMouseUp(c.x, c.y, c.value);
            }
        return;
    }
    if ((c.isShort && c.code == 0) || (!c.isShort && c.code == 0)) {
        // The position is kept because the later command for leaving the window, code 8, uses it.
        mApp.mLastDemoMouseX = c.x;
        mApp.mLastDemoMouseY = c.y;
        mApp.WakeCursorThread();
        widgets.OnMouseMove(c.x, c.y);
        return;
    }
    if (c.isShort)
        return;
    switch (c.code) {
    case 1:
        mApp.mHasFocus = c.value != 0;
        m.mMessage = WM_ACTIVATEAPP;
        m.mWParam = WPARAM(c.value);
        mApp.DeliverMessage(m);
        break;
    case 2:
        // A repeated state is skipped so that Mute and Unmute stay paired: two minimize commands
        // in a row mute once.
        if (mApp.mShutdown || mApp.mMinimized == (c.value != 0))
            break;
        mApp.mMinimized = c.value != 0;
        if (mApp.mMinimized) {
            mApp.Mute(true);
        } else {
            mApp.Unmute(true);
            widgets.MarkAllDirty();
        }
        mApp.RecomputeActive();
        break;
    case 3:
        // Ctrl+Alt+Enter switches the narrow area and sets the screen mode again, keeping the
        // requested windowed state. The key still goes on to the widgets afterwards.
        if (c.value == VK_RETURN && widgets.IsKeyDown(VK_CONTROL) && widgets.IsKeyDown(VK_MENU)) {
            mApp.mNarrowArea = !mApp.mNarrowArea;
            mApp.SwitchScreenMode(mApp.mWindowedRequested, true, true);
        }
        widgets.OnKeyDown(c.value);
        break;
    case 4:
        widgets.OnKeyUp(c.value);
        break;
    case 5:
        widgets.OnKeyChar(wchar_t(c.value));
        break;
    case 6:
        mApp.Shutdown();
        break;
    case 7:
        mApp.mMouseInWindow = true;
        mApp.ApplyCursor();
        break;
    case 8:
        mApp.mMouseInWindow = false;
        widgets.OnMouseExit(mApp.mLastDemoMouseX, mApp.mLastDemoMouseY);
        mApp.ApplyCursor();
        break;
    case 18:
        widgets.OnMouseWheel(c.value);
        break;
    case 20:
        // Only stores the values; no screen mode is switched here.
        mApp.mWindowedRequested = c.display.windowed;
        mApp.mRefreshRate = c.display.refreshRate;
        mApp.mFullSizeWidth = c.display.fullSizeWidth;
        mApp.mFullSizeHeight = c.display.fullSizeHeight;
        mApp.mWidth = c.display.width;
        mApp.mHeight = c.display.height;
        mApp.mGameAreaOffset = POINT{c.display.offsetX, c.display.offsetY};
        mApp.mNarrowArea = c.display.narrowArea;
        break;
    case 21:
        widgets.OnMouseHover(c.x, c.y);
        break;
    case 22:
        widgets.OnMouseLeaveWindow();
        break;
    case 23:
        mApp.mStepLength = c.value;
        break;
    default:
        break;
    }
}

std::string KilnAppDemoBridge::GetAppDataFolder() const
{
    return mApp.mAppDataFolder;
}

bool KilnAppDemoBridge::HandleExtraCommandLineParam(const std::string& name, const std::string& value)
{
    return mApp.HandleExtraCommandLineParam(name, value);
}

void KilnAppDemoBridge::ShowErrorPopupWide(const std::wstring& text)
{
    mApp.ShowErrorPopupWide(text);
}

void KilnAppDemoBridge::ExitProcess(int code)
{
    // Goes through the application's own early exit rather than the Windows function of the same
    // name.
    mApp.ExitEarly(code);
}

void KilnAppDemoBridge::RaiseAccessFault()
{
    // Raises the signal directly, without touching bad memory: an installed SIGSEGV handler runs,
    // otherwise the default action ends the process.
    std::raise(SIGSEGV);
}

} // namespace Kiln
