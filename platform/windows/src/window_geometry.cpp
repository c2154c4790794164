/*
 * Keeps the size, position, visibility, stacking, enabled state and paint flag of windows, and
 * answers the Win32 calls that read or change them. The records live in one shared WindowState
 * behind a mutex. Calls that change a window usually edit its record under that lock, copy out
 * what they need, release the lock, and only then send messages or change activation. Painting
 * rests on one flag per window: invalidating sets it, UpdateWindow turns it into WM_PAINT, and
 * BeginPaint or ValidateRect clears it.
 */
#include "window_state.h"

#include "win/errors.h"
#include "win/messages.h"
#include "win/window.h"

#include <algorithm>

using namespace platform;

namespace {

// Right and bottom edges are outside, so windows that touch never both claim a point: with left 0
// and right 100, x = 99 is inside and x = 100 is not.
bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Sends WM_SIZE and WM_MOVE for what changed between two client rectangles.
void notify_geometry(HWND handle, const RECT& before, const RECT& after, WPARAM size_kind)
{
    // Sizes are compared rather than edges, so a pure move sends no WM_SIZE. Going from
    // (10,10,110,60) to (30,40,130,90) stays 100 by 50 and sends WM_MOVE alone.
    if (before.right - before.left != after.right - after.left ||
        before.bottom - before.top != after.bottom - after.top)
        send_to(handle, WM_SIZE, size_kind, MAKELPARAM(after.right - after.left, after.bottom - after.top));
    if (before.left != after.left || before.top != after.top)
        send_to(handle, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
}

// Looks up the window and runs f on it with the state lock held for the whole call. The mutex is
// not recursive, so f must not call anything here that locks again, such as IsIconic or
// GetClientRect; callers copy results into locals and act on them afterwards. An unknown handle
// sets the last error, skips f and returns false.
template <class F> bool with_window(HWND handle, F f)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    f(state, *window);
    return true;
}

} // namespace

// Returns whether the window was visible before the call, not whether the call worked, so FALSE
// can mean either a hidden window or an unknown handle.
BOOL ShowWindow(HWND handle, int command)
{
    bool was_visible = false, was_minimized = false;
    bool activate = false, deactivate = false;
    // SW_SHOW is left out: it makes a minimised window visible without restoring it, so
    // WM_QUERYOPEN is not sent for it.
    bool restores = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED;
    // A minimised window is asked before it is restored; a refusal keeps it
    // minimised (and its SDL window too, when the user restored that).
    if (restores && IsIconic(handle) && !send_to(handle, WM_QUERYOPEN, 0, 0)) {
        with_window(handle, [&](WindowState& state, Window& w) { mirror_window(state, w); });
        return TRUE;
    }
    if (!with_window(handle, [&](WindowState& state, Window& w) {
            was_visible = w.visible;
            was_minimized = w.minimized;
            switch (command) {
            case SW_HIDE:
                w.visible = false;
                // Only the active window gives up activation; hiding or minimising another one
                // leaves the active window alone.
                deactivate = state.active == handle;
                break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
            case SW_FORCEMINIMIZE:
                // SW_FORCEMINIMIZE keeps a hidden window hidden, while the other minimise commands
                // also make it visible.
                w.visible = command != SW_FORCEMINIMIZE || w.visible;
                w.minimized = true;
                deactivate = state.active == handle;
                break;
            case SW_SHOWNOACTIVATE:
            case SW_SHOWNA:
                w.visible = true;
                break;
            default: // show, normal, restore, maximize
                w.visible = true;
                if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED)
                    w.minimized = false;
                // Only windows without a parent are activated; showing a child leaves activation
                // as it was.
                activate = !w.parent;
                break;
            }
            // Becoming visible requests a paint; showing a window that was already visible does
            // not.
            if (w.visible && !was_visible)
                w.needs_paint = true;
            mirror_window(state, w);
        }))
        return FALSE;
    bool minimized = IsIconic(handle);
    // Size and move messages go out only when the minimised state flips. Minimising reports size 0
    // and position (-32000, -32000) but leaves the stored rectangle untouched, so restoring can
    // report the real client size and origin.
    if (minimized != was_minimized) {
        RECT client{};
        GetClientRect(handle, &client);
        POINT origin{0, 0};
        ClientToScreen(handle, &origin);
        send_to(handle, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                minimized ? 0 : MAKELPARAM(client.right, client.bottom));
        send_to(handle, WM_MOVE, 0, minimized ? MAKELPARAM(-32000, -32000) : MAKELPARAM(origin.x, origin.y));
    }
    if (deactivate)
        activate_window(nullptr);
    else if (activate)
        activate_window(handle);
    return was_visible;
}

// Minimised windows still count as visible here; an unknown handle gives FALSE.
BOOL IsWindowVisible(HWND handle)
{
    bool visible = false;
    // A child is visible when it and every window above it are.
    with_window(handle, [&](WindowState& state, Window& w) {
        visible = w.visible;
        for (Window* p = find_window(state, w.parent); p && visible; p = find_window(state, p->parent))
            visible = p->visible;
    });
    return visible;
}

BOOL IsIconic(HWND handle)
{
    bool minimized = false;
    with_window(handle, [&](WindowState&, Window& w) { minimized = w.minimized; });
    return minimized;
}

// Returns TRUE if the window was disabled before the call. An unknown handle and a window that was
// enabled both give FALSE.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    bool was_disabled = false;
    if (!with_window(handle, [&](WindowState&, Window& w) {
            was_disabled = (w.style & WS_DISABLED) != 0;
            if (enable)
                w.style &= ~WS_DISABLED;
            else
                w.style |= WS_DISABLED;
        }))
        return FALSE;
    // Nothing changed, so no WM_ENABLE: enabling an enabled window compares false with false and
    // returns early.
    if (was_disabled == !enable)
        return was_disabled;
    send_to(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    bool enabled = false;
    with_window(handle, [&](WindowState&, Window& w) { enabled = !(w.style & WS_DISABLED); });
    return enabled;
}

BOOL SetWindowPos(HWND handle, HWND insert_after, int x, int y, int width, int height, UINT flags)
{
    RECT before{}, after{};
    bool minimized = false;
    if (!with_window(handle, [&](WindowState& state, Window& w) {
            before = client_rect_on_screen(w);
            // The move keeps the old size and must come before the resize, which measures from the
            // new corner. With (10,10,110,60), a move to 30,40 gives (30,40,130,90), and a size of
            // 200 by 80 then gives (30,40,230,120). Negative sizes become 0.
            if (!(flags & SWP_NOMOVE)) {
                int cx = w.rect.right - w.rect.left, cy = w.rect.bottom - w.rect.top;
                w.rect = RECT{x, y, x + cx, y + cy};
            }
            if (!(flags & SWP_NOSIZE)) {
                w.rect.right = w.rect.left + std::max(width, 0);
                w.rect.bottom = w.rect.top + std::max(height, 0);
            }
            if (!(flags & SWP_NOZORDER)) {
                if (insert_after == HWND_TOPMOST)
                    w.ex_style |= WS_EX_TOPMOST;
                else if (insert_after == HWND_NOTOPMOST)
                    w.ex_style &= ~WS_EX_TOPMOST;
                if (insert_after == HWND_BOTTOM && !w.parent) {
                    // The back of the list is the bottom, as WindowFromPoint scans from the front.
                    // Erasing first keeps the handle from appearing twice.
                    auto& z = state.z_order;
                    z.erase(std::remove(z.begin(), z.end(), handle), z.end());
                    z.push_back(handle);
                } else {
                    raise_in_z_order(state, handle);
                }
            }
            if (flags & SWP_SHOWWINDOW)
                w.visible = true;
            // Tested after SWP_SHOWWINDOW, so hiding wins when both flags are given.
            if (flags & SWP_HIDEWINDOW)
                w.visible = false;
            after = client_rect_on_screen(w);
            minimized = w.minimized;
            mirror_window(state, w);
        }))
        return FALSE;
    // A minimised window takes its new rectangle silently; ShowWindow reports it on restore.
    if (!minimized)
        notify_geometry(handle, before, after, SIZE_RESTORED);
    if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE))
        activate_window(handle);
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    return rect && with_window(handle, [&](WindowState&, Window& w) { *rect = window_rect_on_screen(w); });
}

// The result always starts at 0,0, so right and bottom are the client width and height. A null
// rect gives FALSE without touching the last error.
BOOL GetClientRect(HWND handle, LPRECT rect)
{
    return rect && with_window(handle, [&](WindowState&, Window& w) {
               RECT c = client_rect_on_screen(w);
               *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
           });
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD ex_style)
{
    if (!rect)
        return FALSE;
    // The frame holds a thickness per side, not coordinates, so left and top move outwards by
    // subtraction. Thicknesses of 4, 27, 4 and 4 turn (0,0,640,480) into (-4,-27,644,484). The
    // menu argument has no effect.
    RECT frame = frame_of(style, ex_style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    return point && with_window(handle, [&](WindowState&, Window& w) {
               RECT c = client_rect_on_screen(w);
               point->x += c.left;
               point->y += c.top;
           });
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    return point && with_window(handle, [&](WindowState&, Window& w) {
               RECT c = client_rect_on_screen(w);
               point->x -= c.left;
               point->y -= c.top;
           });
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    return placement && with_window(handle, [&](WindowState&, Window& w) {
               placement->flags = 0;
               // Hidden takes precedence, so a window both hidden and minimised reports SW_HIDE.
               placement->showCmd = !w.visible ? SW_HIDE : w.minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
               placement->ptMinPosition = POINT{-1, -1};
               placement->ptMaxPosition = POINT{-1, -1};
               placement->rcNormalPosition = w.rect;
           });
}

// The first match from the front wins, and child_at then picks the window inside it. Disabled,
// minimised and hidden windows are passed over, so the point can fall through to one behind.
HWND WindowFromPoint(POINT point)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    for (HWND handle : state.z_order) {
        Window* w = find_window(state, handle);
        if (w && w->visible && !w->minimized && !w->destroying && !(w->style & WS_DISABLED) &&
            contains(w->rect, point))
            return child_at(state, handle, point);
    }
    return nullptr;
}

BOOL SetForegroundWindow(HWND handle)
{
    if (!IsWindow(handle))
        return FALSE;
    activate_window(handle);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND SetActiveWindow(HWND handle)
{
    // Read before activating, or the call would return the new window. Null is accepted as a
    // handle, but an unknown one changes nothing and returns null.
    HWND old = GetActiveWindow();
    if (handle && !IsWindow(handle))
        return nullptr;
    activate_window(handle);
    return old;
}

HWND GetActiveWindow()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.active;
}

BOOL BringWindowToTop(HWND handle)
{
    return with_window(handle, [&](WindowState& state, Window&) { raise_in_z_order(state, handle); });
}

HWND SetFocus(HWND handle)
{
    HWND old = GetFocus();
    if (handle && !IsWindow(handle))
        return nullptr;
    set_focus_window(handle);
    return old;
}

HWND GetFocus()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.focus;
}

// The rectangle is ignored: the whole window is marked. A null handle marks every window.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL)
{
    if (!handle) {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        for (auto& entry : state.windows)
            entry.second->needs_paint = true;
        return TRUE;
    }
    return with_window(handle, [&](WindowState&, Window& w) { w.needs_paint = true; });
}

BOOL ValidateRect(HWND handle, const RECT*)
{
    return with_window(handle, [&](WindowState&, Window& w) { w.needs_paint = false; });
}

BOOL UpdateWindow(HWND handle)
{
    // The decision is made under the lock and WM_PAINT is sent after its release, since a handler
    // calling BeginPaint takes the same lock.
    bool paint = false;
    if (!with_window(handle, [&](WindowState&, Window& w) { paint = w.needs_paint && w.visible; }))
        return FALSE;
    if (paint)
        send_to(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (!with_window(handle, [&](WindowState&, Window& w) {
            // Cleared at the start of painting, so an invalidation that arrives while drawing
            // survives and causes another paint.
            w.needs_paint = false;
            RECT c = client_rect_on_screen(w);
            paint->rcPaint = RECT{0, 0, c.right - c.left, c.bottom - c.top};
        }))
        return nullptr;
    // The device context is the window handle itself under another type, so EndPaint has nothing
    // to release.
    paint->hdc = reinterpret_cast<HDC>(handle);
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: {
        RECT r = screen_rect();
        return r.right - r.left;
    }
    case SM_CYSCREEN: {
        RECT r = screen_rect();
        return r.bottom - r.top;
    }
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return 4;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
        return 1;
    // Metrics not listed report 0.
    default:
        return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID value, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        if (!value)
            return FALSE;
        *static_cast<RECT*>(value) = work_area();
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETWHEELSCROLLLINES:
        if (!value)
            return FALSE;
        *static_cast<UINT*>(value) = action == SPI_GETMOUSEHOVERTIME     ? 400
                                     : action == SPI_GETWHEELSCROLLLINES ? 3
                                                                         : 4;
        return TRUE;
    // Accepted with no effect, so callers see success.
    case SPI_SETSCREENSAVERRUNNING:
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

// Can forward unchanged because none of the handled actions passes text.
BOOL SystemParametersInfoA(UINT action, UINT uparam, LPVOID value, UINT win_ini)
{
    return SystemParametersInfoW(action, uparam, value, win_ini);
}
