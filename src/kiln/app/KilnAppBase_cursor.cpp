// Cursors: a system cursor per kind, or a drawn cursor that the renderer
// paints into each frame at the position the cursor thread hands it, so
// that it follows the mouse whatever the game's frame rate.

#include "kiln/app/KilnAppBase.h"

#include "kiln/renderer/D3dScreenImage.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <chrono>

namespace Kiln {

// Decides which pointer the player sees and keeps a drawn one on the mouse. The setters store a
// kind, a flag or a drawer and then run ApplyCursor, which either hands the drawer to the renderer
// or picks a system cursor and takes the drawer away. CursorThreadProc runs beside this: it reads
// the live or recorded position and passes changes to the renderer. WakeCursorThread cuts its wait
// short, and the wake flag and wait count they share are changed under mCursorWakeLock.
void KilnAppBase::ApplyCursor()
{
    if (!mD3DInterface)
        return;
    bool systemShown = true;
    const int kind = mCursorKind;
    if (!mCrashOccurred && mMouseInWindow) {
        const bool haveDrawer = kind >= 0 && kind < kCursorKindCount && mCursorImages[kind];
        // Playback uses any drawer there is, and kind 12 uses its drawer even with custom cursors
        // off, because its system branch below shows no pointer at all.
        if (haveDrawer && (DemoPlaying() || mCustomCursors || kind == 12)) {
            if (mD3DInterface->SetCursorDrawer(mCursorImages[kind]))
                mCursorMoved = true;
            if (DemoPlaying()) {
                // In playback the drawn cursor follows the recorded mouse, so the real pointer
                // stays visible as well: a "no" sign over the game, an arrow elsewhere. The area
                // is half open, so x equal to mWidth is outside.
                POINT cursor{};
                GetCursorPos(&cursor);
                if (mMainWindow)
                    ScreenToClient(mMainWindow, &cursor);
                const bool overGame =
                    cursor.x >= 0 && cursor.y >= 0 && cursor.x < mWidth && cursor.y < mHeight;
                SetCursor(LoadCursorW(nullptr, overGame ? IDC_NO : IDC_ARROW));
            } else {
                SetCursor(nullptr);
            }
            mSystemCursorShown = false;
            return;
        }
        HCURSOR cursor = nullptr;
        // The override replaces the system cursor of every kind, but not a drawn one, since that
        // branch has already returned.
        if (mOverrideCursor) {
            cursor = mOverrideCursor;
        } else {
            switch (kind) {
            case 1:
                cursor = mHandCursor;
                break;
            case 2:
                cursor = mDraggingCursor;
                break;
            case 3:
                cursor = LoadCursorW(nullptr, IDC_IBEAM);
                break;
            case 4:
                cursor = LoadCursorW(nullptr, IDC_NO);
                break;
            case 5:
                cursor = LoadCursorW(nullptr, IDC_SIZEALL);
                break;
            case 6:
                cursor = LoadCursorW(nullptr, IDC_SIZENESW);
                break;
            case 7:
                cursor = LoadCursorW(nullptr, IDC_SIZENS);
                break;
            case 8:
                cursor = LoadCursorW(nullptr, IDC_SIZENWSE);
                break;
            case 9:
                cursor = LoadCursorW(nullptr, IDC_SIZEWE);
                break;
            case 10:
                cursor = LoadCursorW(nullptr, IDC_WAIT);
                break;
            case 11:
            case 12:
                cursor = nullptr;
                break;
            default:
                cursor = LoadCursorW(nullptr, IDC_ARROW);
                break;
            }
        }
        SetCursor(cursor);
    } else {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    // Every system cursor path ends here. The empty drawer removes the drawn cursor, which would
    // otherwise be painted beside the system one.
    if (mD3DInterface->SetCursorDrawer(boost::shared_ptr<BaseCursorDrawer>()))
        mCursorMoved = true;
    mSystemCursorShown = systemShown;
}

void KilnAppBase::SetCursorKind(int kind)
{
    mCursorKind = kind;
    ApplyCursor();
}

void KilnAppBase::SetCustomCursorsEnabled(bool enabled)
{
    mCustomCursors = enabled;
    ApplyCursor();
}

void KilnAppBase::SetCursorImage(int kind, const boost::shared_ptr<BaseCursorDrawer>& drawer)
{
    if (kind < 0 || kind >= kCursorKindCount)
        return;
    mCursorImages[kind] = drawer;
    ApplyCursor();
}

void KilnAppBase::SetCursorImage(int kind, const boost::shared_ptr<Image>& image)
{
    if (kind < 0 || kind >= kCursorKindCount)
        return;
    // A null image becomes a null drawer, which empties the slot and sends that kind back to its
    // system cursor.
    SetCursorImage(kind, boost::shared_ptr<BaseCursorDrawer>(image ? new CursorImageDrawer(image) : nullptr));
}

void KilnAppBase::CursorThreadProc()
{
    int lastX = 0;
    int lastY = 0;
    while (!mShutdown) {
        int x = 0;
        int y = 0;
        if (DemoPlaying()) {
            x = mLastDemoMouseX;
            y = mLastDemoMouseY;
        } else {
            POINT cursor{};
            GetCursorPos(&cursor);
            if (mMainWindow)
                ScreenToClient(mMainWindow, &cursor);
            x = cursor.x;
            y = cursor.y;
            mWidgetManager->MapMousePoint(x, y);
        }
        if (x != lastX || y != lastY) {
            mD3DInterface->SetCursorPos(x, y);
            lastX = x;
            lastY = y;
        }
        // Woken at once for a move; a look now and then for anything else
        // (the pointer read while no message was dispatched).
        std::unique_lock<std::mutex> hold(mCursorWakeLock);
        // Counted while the lock is held, and the wait below is what releases it. A caller that
        // sees the count rise therefore knows the thread has reached its wait.
        ++mCursorWaitsBegun;
        // The condition is tested before sleeping, so a wake that came while the position was
        // being read is not lost. Several wakes in that time lead to one further pass.
        mCursorWake.wait_for(hold, std::chrono::milliseconds(mCursorLookMs),
                             [this] { return mCursorWakePending || mShutdown; });
        mCursorWakePending = false;
    }
    mCursorThreadRunning = false;
}

int KilnAppBase::CursorWaitsBegun()
{
    std::lock_guard<std::mutex> hold(mCursorWakeLock);
    return mCursorWaitsBegun;
}

void KilnAppBase::WakeCursorThread()
{
    {
        // Setting the flag under the lock keeps it from falling between the thread's test and its
        // sleep, where the notification would go unheard.
        std::lock_guard<std::mutex> hold(mCursorWakeLock);
        mCursorWakePending = true;
    }
    mCursorWake.notify_one();
}

} // namespace Kiln
