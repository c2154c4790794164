// The main window with its 3D device, the window procedure and the deferred
// message queue. The procedure answers painting, cursor and system messages
// at once and queues input, activation, move, timer and close messages; the
// loop delivers the queue between updates.

#include "kiln/app/KilnAppBase.h"

#include "kiln/widgets/WidgetManager.h"

#include "orvel/LogChannel.h"

#include "windows.h"

#include <cstdio>

namespace Kiln {

namespace {

// Failed attempts in a row. It lives outside CreateMainWindow because the retry in the other mode
// has to see the first failure.
int gDeviceFailures = 0;

bool IsMouseMessage(UINT message)
{
    // The range covers movement and the left, right and middle buttons. The wheel lies outside it
    // and is listed separately in WindowProc.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

} // namespace

void KilnAppBase::GetClientSize(HWND window, int& width, int& height)
{
    RECT rect{};
    if (window && GetClientRect(window, &rect)) {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    } else {
        // Without a usable window the game's own size stands in.
        width = mWidth;
        height = mHeight;
    }
}

void KilnAppBase::CreateMainWindow()
{
    if (mMainWindow) {
        // The link to the application is cut before the window is destroyed, so WindowProc leaves
        // the old window's last messages to Windows and they cannot reach the application while it
        // is between windows.
        SetWindowLongPtrW(mMainWindow, GWLP_USERDATA, 0);
        HWND old = std::exchange(mMainWindow, nullptr);
        DestroyWindow(old);
        // The old screen image must not be drawn to any more; DrawDirtyStuff skips drawing while
        // there is none.
        mWidgetManager->SetScreenImage(nullptr);
    }
    mScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    mScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A pending full size is taken over once and cleared by the exchange.
    if (mFullSizeWidth > 0)
        mWidth = std::exchange(mFullSizeWidth, 0);
    if (mFullSizeHeight > 0)
        mHeight = std::exchange(mFullSizeHeight, 0);
    mGameAreaOffset = POINT{0, 0};
    HINSTANCE instance = GetModuleHandleW(nullptr);

    if (DemoPlaying() || mWindowedRequested) {
        const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        // The game size is the client area; AdjustWindowRect grows the rectangle by the caption
        // and borders, and the differences give the outer size.
        RECT outer{0, 0, mWidth, mHeight};
        AdjustWindowRect(&outer, style, FALSE);
        const int windowWidth = outer.right - outer.left;
        const int windowHeight = outer.bottom - outer.top;
        RECT work{0, 0, mScreenWidth, mScreenHeight};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        int x = 64;
        int y = 64;
        // An x of -1 means that no position is remembered.
        const bool preferred = mPreferredPos.x != -1;
        if (preferred) {
            // The window is kept 4 pixels inside the work area. With the right edge at 1920, a
            // width of 816 and a remembered x of 1500, the window would end at 2316, so x becomes
            // 1920 - 4 - 816 = 1100.
            x = std::max(int(mPreferredPos.x), int(work.left) + 4);
            y = std::max(int(mPreferredPos.y), int(work.top) + 4);
            if (x + windowWidth >= work.right - 4)
                x = work.right - 4 - windowWidth;
            if (y + windowHeight >= work.bottom - 4)
                y = work.bottom - 4 - windowHeight;
        }
        mMainWindow = CreateWindowExW(0, L"MainWindow", mTitle.c_str(), style, x, y, windowWidth,
                                      windowHeight, nullptr, nullptr, instance, nullptr);
        // With no remembered position the window is centred across and set a little above the
        // middle: with 400 pixels of free height its top lies 152 below the top of the work area.
        if (mMainWindow && !preferred)
            SetWindowPos(mMainWindow, nullptr, work.left + (work.right - work.left - windowWidth) / 2,
                         work.top + int(double(work.bottom - work.top - windowHeight) * 0.382), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        mWindowedCurrent = true;
    } else {
        mMainWindow = CreateWindowExW(WS_EX_TOPMOST, L"MainWindow", mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0,
                                      0, mScreenWidth, mScreenHeight, nullptr, nullptr, instance, nullptr);
        mWindowedCurrent = false;
    }
    // From here on WindowProc finds the application. Messages sent during creation came before
    // this link and got default handling.
    if (mMainWindow)
        SetWindowLongPtrW(mMainWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    const bool created = mMainWindow && InitDevice();
    // A shutdown requested during the setup is not a device failure, so it leads to no retry and
    // no message.
    if (created || mShutdown) {
        gDeviceFailures = 0;
    } else {
        ++gDeviceFailures;
        // The mode that failed is ruled out by forcing the other. If windowed mode fails first,
        // the count is 1 and full screen is tried; a failure there makes it 2 and ends in the
        // message.
        const bool windowed = mWindowedCurrent;
        if (windowed)
            mForceFullScreen = true;
        else
            mForceWindowed = true;
        // One try in the other mode; when that fails too, give up once.
        if (gDeviceFailures < 2 && !(mForceFullScreen && mForceWindowed)) {
            SwitchScreenModeWindowed(!windowed);
            return;
        }
        if (!mShutdown) {
            // The box has no owner because the main window may not exist.
            MessageBoxW(nullptr, L"This application requires 3D Acceleration to run.",
                        L"You need 3D Acceleration", MB_OK | MB_ICONERROR);
            mShutdown = true;
        }
        return;
    }
    if (mShutdown)
        return;
    mHasFocus = GetActiveWindow() == mMainWindow;
    if (mMinimized) {
        Unmute(true);
        mMinimized = false;
        RecomputeActive();
    }
    PalettizeAllImages();
    // The new device has its own screen image, so the widgets are pointed at it and marked dirty
    // to fill it.
    mWidgetManager->SetScreenImage(reinterpret_cast<Image*>(mD3DInterface->GetScreenImage()));
    mWidgetManager->MarkAllDirty();
    // The timer belongs to the window and ended with the old one, so it is set again here. It
    // drives DeliverTimer.
    SetTimer(mMainWindow, 100, UINT(mUpdateInterval), nullptr);
}

bool KilnAppBase::InitDevice()
{
    // The converted image buffers are freed before the device is shut down and set up again.
    FreeAllConvertedImageBuffers();
    mD3DInterface->Shutdown();
    mDeviceReady = mD3DInterface->Init(mMainWindow, mWindowedCurrent);
    // ProcessUnfixed paces its frames by this rate.
    mRefreshRate = mD3DInterface->GetRefreshRate();
    if (DemoRecording() && mDemoLink)
        mDemoLink->RecordDisplaySettings(*this);
    // Mouse positions are mapped from the area where the picture is presented to game coordinates,
    // so the mapping has to follow the new device.
    if (mDeviceReady)
        mWidgetManager->SetMouseMapping(Rect(0, 0, mD3DInterface->GetWidth(), mD3DInterface->GetHeight()),
                                        mD3DInterface->GetPresentationRect());
    WakeCursorThread();
    return mDeviceReady;
}

void KilnAppBase::SwitchScreenMode(bool windowed, bool is32Bit, bool force)
{
    if (mShutdown)
        return;
    if (orvel::LogMessage m = orvel::default_info_log().message(); m.stream)
        *m.stream << "KilnAppBase::SwitchScreenMode(" << int(windowed) << ", " << int(is32Bit) << ", "
                  << int(force) << ")" << std::endl;
    // Once windowed mode has failed, mForceFullScreen turns a request for it into full screen.
    const bool target = windowed && !mForceFullScreen;
    // With force the window is rebuilt even though the mode stays the same. The colour depth
    // argument is just logged.
    if (target == mWindowedRequested && !force)
        return;
    // Demo playback runs in a window whatever was asked for.
    mWindowedRequested = DemoPlaying() ? true : target;
    CreateMainWindow();
    if (!mMainWindow)
        return;
    // While a web address is opening the new window appears without activation, so that it does
    // not push the browser into the background.
    if (mOpeningUrl) {
        ShowWindow(mMainWindow, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(mMainWindow, SW_SHOWNORMAL);
        SetForegroundWindow(mMainWindow);
    }
    // The sound manager has to be told of the new window, as the old handle is gone.
    if (mSoundManager)
        mSoundManager->SetWindow(mMainWindow, mWindowedCurrent);
}

LRESULT KilnAppBase::DefaultProcessing(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return mWideWindow ? DefWindowProcW(window, message, wparam, lparam)
                       : DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK KilnAppBase::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* app = reinterpret_cast<KilnAppBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // During creation a window has no link yet, so the running application is looked up instead;
    // this lets the filter see WM_CREATE.
    if (KilnAppBase* running = app ? app : KilnAppBase::Get(); running && running->mScreenSaver) {
        LRESULT result = 0;
        if (running->ScreenSaverFilter(window, message, wparam, lparam, result))
            return result;
    }
    if (!app)
        return DefWindowProcW(window, message, wparam, lparam);
    // These messages can change where the cursor stands relative to the window, so the cursor
    // thread is woken before they are handled as usual.
    if (IsMouseMessage(message) || message == WM_MOUSELEAVE || message == WM_MOVE || message == WM_SIZE ||
        message == WM_ACTIVATEAPP)
        app->WakeCursorThread();
    switch (message) {
    case WM_DESTROY: {
        char line[64];
        std::snprintf(line, sizeof line, "DESTROYED HWND: %d\r\n", int(reinterpret_cast<intptr_t>(window)));
        OutputDebugStringA(line);
        break;
    }
    case WM_SIZE:
        if (app->mMainWindow == window) {
            int cw = 0;
            int ch = 0;
            app->GetClientSize(window, cw, ch);
            D3DInterface& d3d = *app->mD3DInterface;
            // A minimized window has a client area of zero and keeps the old mapping; the device
            // sizes are divisors and must not be zero.
            if (cw > 0 && ch > 0 && d3d.GetClientWidth() > 0 && d3d.GetClientHeight() > 0) {
                const Rect& p = d3d.GetPresentationRect();
                // The presentation rectangle is scaled with the client area. If it was 0, 60, 800,
                // 480 in an 800 by 600 client, at 1600 by 1200 it becomes 0, 120, 1600, 960.
                app->mWidgetManager->SetMouseMapping(
                    Rect(0, 0, d3d.GetWidth(), d3d.GetHeight()),
                    Rect(p.mX * cw / d3d.GetClientWidth(), p.mY * ch / d3d.GetClientHeight(),
                         p.mWidth * cw / d3d.GetClientWidth(), p.mHeight * ch / d3d.GetClientHeight()));
            }
        }
        break;
    case WM_ENABLE:
        app->mWindowDisabled = wparam == 0;
        break;
    case WM_PAINT:
        if (app->mInitialized && !app->mCrashOccurred) {
            PAINTSTRUCT paint;
            // BeginPaint marks the window as painted; without it Windows would keep sending
            // WM_PAINT. This happens even before the loop runs, when nothing is drawn.
            BeginPaint(window, &paint);
            if (app->mLoopRunning) {
                app->mWidgetManager->MarkAllDirty();
                app->DrawDirtyStuff();
            }
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_QUERYOPEN:
        // Returning 0 refuses to open the window from its icon.
        if (!app->AllowRestore())
            return 0;
        break;
    case WM_ENDSESSION:
        app->Shutdown();
        break;
    case WM_SETCURSOR:
        if (!app->mCrashOccurred)
            app->ApplyCursor();
        // Tells Windows the cursor is set, so the default handling does not replace it.
        return 1;
    case WM_ERASEBKGND:
        // Claims the background is erased, so Windows does not paint over the picture between
        // frames.
        return 1;
    case WM_NCLBUTTONDOWN: {
        // Dragging the title bar keeps this call busy until the button is let go. The clock
        // restarts afterwards so that the drag is not followed by a burst of updates.
        const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        app->mLastAccumulation = app->ClockMs();
        app->mAccumulated = 0;
        return result;
    }
    case WM_SYSCHAR:
        // Answering these keys stops the beep Windows gives for an unknown Alt combination.
        if (app->IsDebugHotkey(wchar_t(wparam)))
            return 0;
        break;
    case WM_SYSCOMMAND:
        // The time of a monitor power command is kept for the screensaver filter. In full screen
        // the system's screensaver is refused.
        if ((wparam & 0xFFF0) == SC_MONITORPOWER)
            NoteMonitorPower();
        else if ((wparam & 0xFFF0) == SC_SCREENSAVE && !app->mWindowedCurrent)
            return 0;
        break;
    case WM_ACTIVATEAPP:
    case WM_MOVE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE: {
        // The focus flag changes at once, while RecomputeActive acts on it when the queued message
        // is delivered. Live focus changes are ignored during playback.
        if (message == WM_ACTIVATEAPP && !app->DemoPlaying() && window == app->mMainWindow)
            app->mHasFocus = wparam != 0;
        LRESULT result = 0;
        bool handled = false;
        app->QueueMessage(window, message, wparam, lparam, result, handled);
        // A message can be both queued and given to the default handling; handled stops just the
        // latter.
        if (handled)
            return result;
        break;
    }
    default:
        if (IsMouseMessage(message)) {
            LRESULT result = 0;
            bool handled = false;
            app->QueueMessage(window, message, wparam, lparam, result, handled);
            if (handled)
                return result;
        } else if (message == app->mNotifyMessage && message != 0 && window == app->mMainWindow) {
            app->RaiseMainWindow(wparam, lparam);
            return 0;
        }
        break;
    }
    return app->DefaultProcessing(window, message, wparam, lparam);
}

void KilnAppBase::QueueMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result,
                               bool& handled)
{
    // Left unhandled, the message gets default processing and the game does not hear of it.
    if (mInSystemDialog)
        return;
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (keyDown || message == WM_KEYUP || message == WM_SYSKEYUP) {
        // Ctrl and Alt are tracked on arrival, ahead of the queue, because InterceptKeyDown
        // decides now and needs the present state.
        if (wparam == VK_CONTROL)
            mCtrlDown = keyDown;
        else if (wparam == VK_MENU)
            mAltDown = keyDown;
        if (keyDown && InterceptKeyDown(int(wparam), mCtrlDown, mAltDown)) {
            handled = true;
            result = 0;
            return;
        }
    }
    // During playback live keys are thrown away on delivery, so those that steer the playback are
    // acted on here.
    if (DemoPlaying()) {
        if (message == WM_CHAR && mDemoLink)
            mDemoLink->PlaybackKey(*this, wchar_t(wparam));
        else if (message == WM_KEYDOWN)
            HandleDebugKey(int(wparam));
    }
    const UINT last = mDeferredMessages.empty() ? 0 : mDeferredMessages.back().mMessage;
    const bool systemChange = message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE;
    // Nothing is queued behind a WM_CLOSE, as its delivery shuts the game down.
    bool queue = last != WM_CLOSE;
    // Timers in a row merge into one, so a slow loop does not pile them up. A timer that follows a
    // different message is still queued.
    if (queue && message == WM_TIMER && last == WM_TIMER)
        return;
    // One waiting change of either kind is enough, since both are delivered the same way and
    // redraw everything.
    if (queue && systemChange)
        for (const QueuedMessage& record : mDeferredMessages)
            if (record.mMessage == WM_SYSCOLORCHANGE || record.mMessage == WM_DISPLAYCHANGE)
                queue = false;
    if (queue)
        mDeferredMessages.push_back(QueuedMessage{window, message, wparam, lparam});
    // Alt combinations are kept from the default handling, which would open the window menu.
    // Alt+F4 is let through so that Windows turns it into WM_CLOSE.
    if (message == WM_SYSKEYDOWN && wparam != VK_F4) {
        handled = true;
        result = 0;
    } else if (message == WM_CLOSE) {
        // The default handling would destroy the window at once. Marking the message handled
        // leaves the closing to its delivery from the queue.
        CloseRequested();
        handled = true;
        result = 0;
    }
}

// Returns whether messages are left. UpdateAppStep moves on to the updates when none are. Messages
// queued while others are being delivered are handled in the same pass.
bool KilnAppBase::DeliverQueuedMessages(bool onlyOne)
{
    while (!mDeferredMessages.empty()) {
        // Copied and removed before delivery, because delivering can rebuild the window and queue
        // more messages.
        const QueuedMessage record = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        if (DemoRecording() && !mShutdown && mDemoLink)
            mDemoLink->RecordMessage(*this, record);
        // During playback live messages are dropped here, but closing the window below still
        // works.
        if (!DemoPlaying())
            DeliverMessage(record);
        if (record.mMessage == WM_CLOSE &&
            (record.mWindow == mMainWindow || record.mWindow == mInvisWindow)) {
            mClosedByMessage = true;
            Shutdown();
        }
        if (onlyOne)
            break;
    }
    return !mDeferredMessages.empty();
}

void KilnAppBase::DeliverMessage(const QueuedMessage& record)
{
    WidgetManager& widgets = *mWidgetManager;
    const WPARAM key = record.mWParam;
    switch (record.mMessage) {
    case WM_MOVE:
        // In full screen the position means nothing and must not replace the remembered one.
        if (record.mWindow == mMainWindow && mWindowedRequested) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            if (GetWindowPlacement(mMainWindow, &placement)) {
                const UINT show = placement.showCmd;
                mMinimized = show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ||
                             show == SW_FORCEMINIMIZE;
                RecomputeActive();
                // The place where a recreated window opens is updated just while the window is
                // shown normally, so minimizing does not disturb it.
                if (show == SW_SHOW || show == SW_SHOWNORMAL)
                    mPreferredPos = POINT{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
            }
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        widgets.SystemColorsChangedTree();
        widgets.MarkAllDirty();
        break;
    case WM_ACTIVATEAPP:
        if (record.mWindow == mMainWindow && !mCrashOccurred && !mShutdown) {
            RecomputeActive();
            if (mHasFocus && !mWindowedRequested)
                widgets.MarkAllDirty();
            // Losing focus while an address is opening is taken as the browser coming to the
            // front.
            if (mOpeningUrl && !mHasFocus)
                UrlOpenSucceeded(mOpeningUrlAddress);
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt+Enter switches the mode, unless one mode has failed and the other is forced. The
        // held keys are cleared because their release may go to the old window, and the widgets do
        // not see this key.
        if (record.mMessage == WM_SYSKEYDOWN && key == VK_RETURN && !mForceFullScreen && !mForceWindowed) {
            SwitchScreenModeWindowed(!mWindowedRequested);
            ClearKeyStates();
            break;
        }
        if (widgets.IsKeyDown(VK_CONTROL) && widgets.IsKeyDown(VK_MENU)) {
            if (key == VK_RETURN && !(mRecordingDemo && mDemoSuspended)) {
                mNarrowArea = !mNarrowArea;
                // The mode stays as it is, so the rebuild has to be forced.
                SwitchScreenMode(mWindowedRequested, true, true);
            } else if (key == 'D') {
                mDebugKeysEnabled = !mDebugKeysEnabled;
                if (DemoRecording() && mDemoLink)
                    mDemoLink->WriteDemoSnapshot(*this);
            }
        }
        // A developer key that is used up stops here; the others go on to the widgets.
        if (!mDebugKeysEnabled || !HandleDebugKey(int(key)))
            widgets.OnKeyDown(int(key));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        widgets.OnKeyUp(int(key));
        break;
    case WM_CHAR:
        widgets.OnKeyChar(wchar_t(key & 0xFFFF));
        break;
    case WM_TIMER:
        if (mLoopRunning && !mCrashOccurred)
            DeliverTimer();
        break;
    case WM_MOUSEWHEEL:
        // One notch is 120, so a delta of 240 gives 2 and -120 gives -1. A delta below a full
        // notch gives 0.
        widgets.OnMouseWheel(int(int8_t(GET_WHEEL_DELTA_WPARAM(key) / 120)));
        break;
    case WM_MOUSEHOVER: {
        int x = GET_X_LPARAM(record.mLParam);
        int y = GET_Y_LPARAM(record.mLParam);
        widgets.MapMousePoint(x, y);
        widgets.OnMouseHover(x, y);
        break;
    }
    case WM_MOUSELEAVE:
        widgets.OnMouseLeaveWindow();
        break;
    default:
        if (IsMouseMessage(record.mMessage) && !mCrashOccurred)
            DeliverMouse(record);
        break;
    }
}

void KilnAppBase::DeliverMouse(const QueuedMessage& record)
{
    WidgetManager& widgets = *mWidgetManager;
    int x = GET_X_LPARAM(record.mLParam);
    int y = GET_Y_LPARAM(record.mLParam);
    widgets.MapMousePoint(x, y);
    // The position is reported before any button, so the widgets know what lies under the cursor
    // when the press arrives.
    widgets.OnMouseMove(x, y);
    if (!mMouseInWindow) {
        if (DemoRecording() && mDemoLink)
            mDemoLink->RecordMouseInWindow(*this, true);
        mMouseInWindow = true;
        ApplyCursor();
    }
    // Buttons are coded by number: 1 left, -1 right, 3 middle, with 2 and -2 for double clicks.
    // Zero means a plain move.
    int down = 0;
    int up = 0;
    switch (record.mMessage) {
    case WM_LBUTTONDOWN:
        down = 1;
        break;
    case WM_LBUTTONDBLCLK:
        down = 2;
        break;
    case WM_RBUTTONDOWN:
        down = -1;
        break;
    case WM_RBUTTONDBLCLK:
        down = -2;
        break;
    case WM_MBUTTONDOWN:
        down = 3;
        break;
    case WM_LBUTTONUP:
        up = 1;
        break;
    case WM_RBUTTONUP:
        up = -1;
        break;
    case WM_MBUTTONUP:
        up = 3;
        break;
    default:
        break;
    }
    if (down != 0) {
        // Capture brings the release here even if the cursor has left the window by then.
        SetCapture(record.mWindow);
        widgets.OnMouseDown(x, y, down);
    } else if (up != 0) {
        // The message lists the buttons still held. With left and right down, letting go of one
        // keeps the capture until the other is up too.
        if ((record.mWParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
            ReleaseCapture();
        widgets.OnMouseUp(x, y, up);
    }
}

bool KilnAppBase::MouseInsideWindow()
{
    POINT cursor{};
    // A window lying on top of this one at the cursor counts as outside.
    if (!mMainWindow || !GetCursorPos(&cursor) || WindowFromPoint(cursor) != mMainWindow)
        return false;
    ScreenToClient(mMainWindow, &cursor);
    // The caption and borders belong to the window but not to the client area, so they count as
    // outside.
    return cursor.x >= 0 && cursor.y >= 0 && cursor.x < mD3DInterface->GetClientWidth() &&
           cursor.y < mD3DInterface->GetClientHeight();
}

void KilnAppBase::DeliverTimer()
{
    const DWORD now = ClockMs();
    // A gap of more than half a second restarts the steady period that CheckUrlOpening waits for.
    // The check must come before mLastTimerTick is updated.
    if (now - mLastTimerTick > 500)
        mTimerGapStart = now;
    mLastTimerTick = now;
    CheckUrlOpening(now);
    const bool inside = MouseInsideWindow();
    // The timer notices a cursor that left without a message. DeliverMouse notices entry sooner,
    // at the first mouse message.
    if (inside != mMouseInWindow) {
        if (DemoRecording() && mDemoLink)
            mDemoLink->RecordMouseInWindow(*this, inside);
        if (!inside) {
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(mMainWindow, &cursor);
            int x = cursor.x;
            int y = cursor.y;
            // The exit is reported at the cursor's real position, which may lie outside the game
            // area.
            mWidgetManager->MapMousePoint(x, y);
            mWidgetManager->OnMouseExit(x, y);
        }
        mMouseInWindow = inside;
        ApplyCursor();
    }
}

void KilnAppBase::RecomputeActive()
{
    const bool active = mHasFocus && !mMinimized;
    // Acting on changes alone keeps the automatic mute and unmute here in step when several
    // messages report the same state.
    if (active == mActive)
        return;
    mActive = active;
    if (active) {
        Unmute(true);
        mWidgetManager->OnAppGotFocus();
        AppGotFocus();
    } else {
        Mute(true);
        mWidgetManager->OnAppLostFocus();
        AppLostFocus();
        ReleaseCapture();
        // The release may go to another program, so held buttons are let go now.
        mWidgetManager->ReleaseHeldButtons();
    }
}

void KilnAppBase::RaiseMainWindow(WPARAM first, LPARAM /*second*/)
{
    if (first != 0 || !mMainWindow)
        return;
    // A minimized window has to be restored first, or bringing it to the foreground would leave it
    // an icon.
    if (IsIconic(mMainWindow))
        ShowWindow(mMainWindow, SW_RESTORE);
    SetForegroundWindow(mMainWindow);
}

void KilnAppBase::ClearKeyStates()
{
    // Clears both the widgets' key table and the two modifiers QueueMessage tracks, so that they
    // do not disagree.
    for (bool& down : mWidgetManager->mKeyDown)
        down = false;
    mCtrlDown = false;
    mAltDown = false;
}

bool KilnAppBase::IsDebugHotkey(wchar_t character)
{
    return character == L'\r' || character == L'r' || character == L'R';
}

} // namespace Kiln
