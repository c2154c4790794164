/*
 * Turns the window's mouse, keyboard and focus events into calls on widgets. A press gives its
 * target the capture, and drags and releases then go to that widget; wheel and key events go to
 * the focus widget. Hover is worked out again by hit test as the pointer moves, presses and
 * releases. Widget callbacks can change the tree, so the hover and capture pointers are updated
 * before a widget is told.
 */
#include "kiln/widgets/InputProcessorBase.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"

namespace Kiln {

namespace {

// Gives the button's bit in the held-button masks: 3 gives 4, a negative code gives 2, the rest
// give 1. Codes 1 and 2 therefore share a bit, and one release with either code clears it.
int ButtonBit(int clickCode)
{
    if (clickCode == 3)
        return 4;
    return clickCode < 0 ? 2 : 1;
}

int ButtonId(int clickCode)
{
    if (clickCode == 3)
        return 2;
    return clickCode < 0 ? -1 : 1;
}

} // namespace

void WidgetManager::NotifyMouseEnter(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEntered();
    if (widget->mShowFinger)
        widget->SetCursorKindFlag(true);
}

void WidgetManager::NotifyMouseLeave(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeft();
    if (widget->mShowFinger)
        widget->SetCursorKindFlag(false);
}

void WidgetManager::UpdateHover(int x, int y)
{
    // Must be compared before the stored position is overwritten. A refresh at the same point then
    // sends no MouseMoved to an unchanged hover widget.
    const bool moved = x != mLastMouseX || y != mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0;
    int localY = 0;
    Widget* widget = FindEnabledWidgetAt(x, y, localX, localY);
    if (widget != mOverWidget) {
        if (Widget* old = mOverWidget) {
            // Emptied before the leave call, so a nested hover update from MouseLeft cannot send
            // the same widget a second leave.
            mOverWidget = nullptr;
            NotifyMouseLeave(old);
        }
        mOverWidget = widget;
        if (widget != nullptr) {
            NotifyMouseEnter(widget);
            // The enter notification may have taken it out of the tree.
            if (mOverWidget == widget)
                widget->MouseMoved(localX, localY);
        }
    } else if (widget != nullptr && moved) {
        widget->MouseMoved(localX, localY);
    }
}

// Checks hover again at the last known position, without a mouse event. While a widget holds the
// capture, hover can only be lost here; MouseDrag gives it back on a later move. Without a
// capture, nothing happens once the pointer has left.
void WidgetManager::RefreshHover()
{
    if (mLastDownWidget != nullptr) {
        if (mOverWidget != nullptr) {
            int localX = 0;
            int localY = 0;
            if (FindEnabledWidgetAt(mLastMouseX, mLastMouseY, localX, localY) != mLastDownWidget) {
                Widget* over = mOverWidget;
                mOverWidget = nullptr;
                NotifyMouseLeave(over);
            }
        }
    } else if (mMouseIn) {
        UpdateHover(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::OnMouseMove(int x, int y)
{
    mLastInputUpdateCount = mUpdateCount;
    // A press over empty space also sets a bit, so moves then go to MouseDrag with no capturing
    // widget, and moving gives no widget hover.
    if (mDownButtons != 0) {
        MouseDrag(x, y);
    } else {
        mMouseIn = true;
        UpdateHover(x, y);
    }
    if (mInputProcessor)
        mInputProcessor->mouse_moved(x, y);
    return true;
}

void WidgetManager::MouseDrag(int x, int y)
{
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        NotifyMouseLeave(over);
    }
    if (Widget* down = mLastDownWidget) {
        int ax = 0;
        int ay = 0;
        down->AbsolutePosition(ax, ay);
        // The point may lie outside the widget: with the pointer at x 50 and the widget at 80, it
        // gets -30.
        down->MouseDragged(x - ax, y - ay);
    }
    int localX = 0;
    int localY = 0;
    // The hit test runs after MouseDragged, which may have changed the tree, and compares with the
    // member instead of the earlier local. Only the capturing widget can gain hover during a drag.
    Widget* under = FindEnabledWidgetAt(x, y, localX, localY);
    if (under != nullptr && under == mLastDownWidget) {
        if (mOverWidget == nullptr) {
            mOverWidget = under;
            NotifyMouseEnter(under);
        }
    } else if (Widget* over = mOverWidget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(over);
    }
}

bool WidgetManager::OnMouseDown(int x, int y, int clickCode)
{
    mLastInputUpdateCount = mUpdateCount;
    mActualDownButtons |= ButtonBit(clickCode);
    UpdateHover(x, y);
    if (mPopupWidget != nullptr && !mPopupWidget->ContainsPoint(x, y))
        RemovePopupWidget();
    int localX = 0;
    int localY = 0;
    Widget* target = FindEnabledWidgetAt(x, y, localX, localY);
    if (mLastDownWidget != nullptr) {
        // The press goes to the widget that already holds buttons, in its
        // own coordinates.
        target = mLastDownWidget;
        int ax = 0;
        int ay = 0;
        target->AbsolutePosition(ax, ay);
        localX = x - ax;
        localY = y - ay;
    }
    mDownButtons |= ButtonBit(clickCode);
    mLastDownButtonId = ButtonId(clickCode);
    // Stored before SetFocus, so that ForgetWidget can clear it if the focus change removes the
    // target. The recheck below depends on this order.
    mLastDownWidget = target;
    if (target != nullptr) {
        if (target->WantsFocus())
            SetFocus(target);
        // Taking the focus may have made it leave the tree.
        if (mLastDownWidget == target) {
            target->mIsDown = true;
            target->MousePressedCount(localX, localY, clickCode);
        }
    }
    if (mInputProcessor)
        mInputProcessor->mouse_pressed(x, y, clickCode);
    return true;
}

bool WidgetManager::OnMouseUp(int x, int y, int clickCode)
{
    mLastInputUpdateCount = mUpdateCount;
    const int bit = ButtonBit(clickCode);
    mActualDownButtons &= ~bit;
    Widget* widget = mLastDownWidget;
    // A release whose bit is not set, for example after ReleaseHeldButtons has ended the press,
    // reaches no widget but still goes to the input processor.
    if (widget != nullptr && (mDownButtons & bit)) {
        mDownButtons &= ~bit;
        // The capture lasts until the last button is up. With codes 1 and -1 held the mask is 3;
        // releasing 1 leaves 2 and keeps the widget, releasing -1 leaves 0 and lets it go.
        if (mDownButtons == 0)
            mLastDownWidget = nullptr;
        widget->mIsDown = false;
        // Relative to the widget's absolute position, like the press and the
        // drag, so nested widgets see one coordinate system.
        int ax = 0;
        int ay = 0;
        widget->AbsolutePosition(ax, ay);
        widget->MouseReleasedCount(x - ax, y - ay, clickCode);
    } else {
        mDownButtons &= ~bit;
    }
    // Once the capture has ended, the widget now under the pointer gains hover without waiting for
    // a move.
    UpdateHover(x, y);
    if (mInputProcessor)
        mInputProcessor->mouse_released(x, y, clickCode);
    return true;
}

// Sends one release for each set bit, at the last known pointer position. The two tables invert
// ButtonBit: a mask of 5 gives releases with code 1, then code 3.
void WidgetManager::ReleaseButtons(Widget* widget, int bits)
{
    static const int kBits[3] = {1, 2, 4};
    static const int kCodes[3] = {1, -1, 3};
    int ax = 0;
    int ay = 0;
    widget->AbsolutePosition(ax, ay);
    for (int i = 0; i < 3; ++i) {
        if (bits & kBits[i]) {
            widget->mIsDown = false;
            widget->MouseReleasedCount(mLastMouseX - ax, mLastMouseY - ay, kCodes[i]);
        }
    }
}

void WidgetManager::ReleaseHeldButtons()
{
    if (mLastDownWidget != nullptr && mDownButtons != 0) {
        Widget* widget = mLastDownWidget;
        const int bits = mDownButtons;
        // Both members are cleared before the callbacks, so a release handler that comes back here
        // finds nothing held and sends no second release.
        mLastDownWidget = nullptr;
        mDownButtons = 0;
        ReleaseButtons(widget, bits);
    }
}

void WidgetManager::OnMouseWheel(int delta)
{
    mLastInputUpdateCount = mUpdateCount;
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheeled(delta);
    if (mInputProcessor)
        mInputProcessor->wheel(delta);
}

bool WidgetManager::OnMouseExit(int, int)
{
    mLastInputUpdateCount = mUpdateCount;
    // Stops RefreshHover from giving hover while the pointer is away. The capture and held buttons
    // stay, so a drag continues if moves still arrive.
    mMouseIn = false;
    if (Widget* over = mOverWidget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(over);
    }
    return true;
}

void WidgetManager::OnMouseHover(int x, int y)
{
    if (mInputProcessor)
        mInputProcessor->mouse_hover(x, y);
}

void WidgetManager::OnMouseLeaveWindow()
{
    if (mInputProcessor)
        mInputProcessor->mouse_left_window();
}

bool WidgetManager::OnKeyDown(int key)
{
    mLastInputUpdateCount = mUpdateCount;
    // Codes outside 0 to 254 are not recorded, yet they are still passed on below.
    if (key >= 0 && key < kKeyCount)
        mKeyDown[key] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyPressed(key);
    if (mInputProcessor)
        mInputProcessor->key_pressed(key);
    return true;
}

bool WidgetManager::OnKeyUp(int key)
{
    mLastInputUpdateCount = mUpdateCount;
    if (key >= 0 && key < kKeyCount)
        mKeyDown[key] = false;
    // The key is already marked up when this swallows the Tab release. If Control was released
    // first, the Tab release is delivered as usual.
    if (key == VK_TAB && IsKeyDown(VK_CONTROL))
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyReleased(key);
    if (mInputProcessor)
        mInputProcessor->key_released(key);
    return true;
}

bool WidgetManager::OnKeyChar(wchar_t c)
{
    mLastInputUpdateCount = mUpdateCount;
    // Tab typed with Control down goes to mCtrlTabWidget alone. It is swallowed even when that is
    // null, so neither the focus widget nor the input processor sees it.
    if (c == wchar_t(VK_TAB) && IsKeyDown(VK_CONTROL)) {
        if (mCtrlTabWidget != nullptr)
            mCtrlTabWidget->CharTyped(c);
        return true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->CharTyped(c);
    if (mInputProcessor)
        mInputProcessor->character(c);
    return true;
}

void WidgetManager::OnAppGotFocus()
{
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::OnAppLostFocus()
{
    if (!mHasFocus)
        return;
    mActualDownButtons = 0;
    // Releases each key still marked down, so no widget is left believing it is held. The
    // ascending order matters: VK_TAB is below VK_CONTROL, so with both held Control is still
    // marked down when Tab is tested, and the Tab release is swallowed as in OnKeyUp.
    for (int key = 0; key < kKeyCount; ++key) {
        if (!mKeyDown[key])
            continue;
        mKeyDown[key] = false;
        mLastInputUpdateCount = mUpdateCount;
        if (key == VK_TAB && IsKeyDown(VK_CONTROL))
            continue;
        if (mFocusWidget != nullptr)
            mFocusWidget->KeyReleased(key);
        if (mInputProcessor)
            mInputProcessor->key_released(key);
    }
    // Changed after the key releases, so widgets get those before LostFocus. mFocusWidget is kept,
    // which lets OnAppGotFocus tell the same widget again.
    mHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

} // namespace Kiln
