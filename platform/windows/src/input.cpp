/*
 * Turns input events into queued window messages and keeps the shared key table, pointer position,
 * capture and click history behind them. An event enters through inject_input, which takes the
 * state lock, updates the tables first and then picks the target window and posts to its thread.
 * Each posted message carries a copy of the key table as it stood at that moment. Actions that
 * call into windows are collected while the lock is held and run after it is released, since the
 * mutex is not recursive. The Win32 functions at the end read or change the same state under the
 * same lock.
 */
#include "window_state.h"

#include "win/errors.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/text.h"
#include "win/time.h"

#include <cstdlib>
#include <functional>

namespace platform {

// Bit 0x80 of a table entry means the key is held. The caller must hold the state lock and must
// already have entered the current event in the table.
WPARAM mouse_key_flags(const WindowState& state)
{
    WPARAM flags = 0;
    if (state.keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (state.keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (state.keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (state.keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (state.keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

namespace {

const DWORD double_click_time = 500;
// Compared inclusively on each axis, so a second click may land up to 2 pixels away from the
// first.
const int double_click_half = 2; // half of SM_CXDOUBLECLK
const int hover_half = 2;        // half of SPI_GETMOUSEHOVERWIDTH

// Right and bottom are exclusive, so of two windows that share an edge only one contains a point
// on it.
bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The first match in z_order wins, so the list has to run from front to back. Hidden, minimized,
// disabled and dying windows are passed over, and the pointer then reaches what lies behind them.
// Null means no window is there.
HWND window_at(WindowState& state, POINT p)
{
    for (HWND handle : state.z_order) {
        Window* w = find_window(state, handle);
        if (w && w->visible && !w->minimized && !w->destroying && !(w->style & WS_DISABLED) &&
            contains(w->rect, p))
            return child_at(state, handle, p);
    }
    return nullptr;
}

MSG input_msg(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD time, POINT pt)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = time;
    msg.pt = pt;
    return msg;
}

// Drops the message when its window no longer exists. The key table is copied here, so set_key has
// to run before this call for the message to reflect its own event.
void post_input(WindowState& state, const MSG& msg)
{
    if (Window* w = find_window(state, msg.hwnd))
        queue_message(state, w->thread, msg, false, std::make_shared<const KeyTable>(state.keys));
}

// With the mouse captured, the pointer may be left of or above the client area. Each coordinate is
// packed as 16 bits, so -5 becomes 0xFFFB and the receiver must sign-extend it.
LPARAM client_lparam(const Window& w, POINT screen)
{
    RECT c = client_rect_on_screen(w);
    return MAKELPARAM(screen.x - c.left, screen.y - c.top);
}

// The pointer moved onto another window: the one it left gets its
// WM_MOUSELEAVE when it asked for one; hover timing restarts.
void update_mouse_over(WindowState& state, POINT p, DWORD now)
{
    HWND over = window_at(state, p);
    if (over != state.mouse_over) {
        if (Window* old = find_window(state, state.mouse_over)) {
            if (old->track & TME_LEAVE)
                post_input(state, input_msg(old->handle, WM_MOUSELEAVE, 0, 0, now, p));
            // Tracking requests last for one visit: the window has to call TrackMouseEvent again
            // after the pointer returns.
            old->track = 0;
        }
        state.mouse_over = over;
        if (Window* w = find_window(state, over)) {
            w->hover_origin = p;
            w->hover_start = now;
        }
        return;
    }
    if (Window* w = find_window(state, over)) {
        // Measured from where the hover began and not from the previous move, so slow drift also
        // restarts the timer once it passes 2 pixels on either axis.
        if (std::abs(p.x - w->hover_origin.x) > hover_half ||
            std::abs(p.y - w->hover_origin.y) > hover_half) {
            w->hover_origin = p;
            w->hover_start = now;
        }
    }
}

UINT button_message(int button, bool down)
{
    switch (button) {
    case 2:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case 3:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

BYTE button_key(int button)
{
    return button == 2 ? VK_RBUTTON : button == 3 ? VK_MBUTTON : VK_LBUTTON;
}

// Maps the left and right variants of a modifier to the common code, which is what key messages
// carry in wParam.
UINT generic_key(UINT key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

// Bit 0x80 is the held state and bit 0x01 the toggle, which flips only when an up key goes down.
// From 0x00 a press gives 0x81, auto-repeat leaves 0x81, release gives 0x01 and the next press
// 0x80.
void set_key(WindowState& state, UINT key, bool down)
{
    BYTE& entry = state.keys[key & 0xFF];
    if (down) {
        if (!(entry & 0x80))
            entry ^= 0x01;
        entry |= 0x80;
    } else {
        entry &= static_cast<BYTE>(~0x80);
    }
}

// Keeps the common modifier entry and its left and right entries consistent, whichever code the
// event carries.
void update_key_table(WindowState& state, UINT key, UINT generic, bool down)
{
    set_key(state, key, down);
    if (generic == key) {
        if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
            // A modifier reported without a side is taken as the left one. Its release clears both
            // sides, or a right key recorded earlier would remain held.
            set_key(state, key == VK_SHIFT ? VK_LSHIFT : key == VK_CONTROL ? VK_LCONTROL : VK_LMENU, down);
            if (!down)
                set_key(state,
                        key == VK_SHIFT     ? VK_RSHIFT
                        : key == VK_CONTROL ? VK_RCONTROL
                                            : VK_RMENU,
                        false);
        }
        return;
    }
    UINT left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    // The right code directly follows the left one for Shift, Control and Alt alike.
    UINT right = left + 1;
    // The common key stays down while either side is held, so releasing one of two pressed Shift
    // keys does not end Shift.
    bool any = (state.keys[left] & 0x80) || (state.keys[right] & 0x80);
    set_key(state, generic, any);
}

// A focus window that is gone falls back to the active window; null means keyboard input has
// nowhere to go.
HWND keyboard_target(WindowState& state)
{
    if (find_window(state, state.focus))
        return state.focus;
    if (find_window(state, state.active))
        return state.active;
    return nullptr;
}

using Sends = std::vector<std::function<void()>>;

// Runs under the state lock. Coordinates are relative to the client area of the event's window, or
// screen positions when that window is not found.
void mouse_event(WindowState& state, const InputEvent& e, DWORD time, Sends& sends)
{
    POINT p{e.x, e.y};
    if (Window* w = find_window(state, e.window)) {
        RECT c = client_rect_on_screen(*w);
        p.x += c.left;
        p.y += c.top;
    }
    state.cursor = p;
    // Hover timing uses this clock, as TrackMouseEvent does. The event's own time stamps the
    // message and decides double clicks.
    DWORD now = timeGetTime();
    update_mouse_over(state, p, now);
    bool down = e.kind == InputEvent::Kind::button_down;
    // Entered before the flags are read, so a button-down message includes its own button and a
    // button-up message does not.
    if (e.kind != InputEvent::Kind::mouse_move)
        set_key(state, button_key(e.button), down);
    // Capture overrides the window under the pointer, but only while the capturing window still
    // exists.
    HWND target = find_window(state, state.capture) ? state.capture : state.mouse_over;
    Window* w = find_window(state, target);
    if (!w)
        return;
    UINT message = WM_MOUSEMOVE;
    if (e.kind != InputEvent::Kind::mouse_move) {
        message = button_message(e.button, down);
        if (down) {
            // Needs a window class that asks for double clicks, plus the same window and button,
            // close enough in time and place. The unsigned subtraction still gives the right
            // interval when the millisecond counter wraps.
            bool is_double = (w->window_class->style & CS_DBLCLKS) && state.click_valid &&
                             state.click_window == target && state.click_button == e.button &&
                             time - state.click_time <= double_click_time &&
                             std::abs(p.x - state.click_point.x) <= double_click_half &&
                             std::abs(p.y - state.click_point.y) <= double_click_half;
            if (is_double) {
                // The distance from down to double-click is 2 for all three buttons, so 0x204 for
                // the right button becomes 0x206.
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                // Forgets the pair, so a third quick click is a plain press again and only the
                // fourth makes another double click.
                state.click_valid = false;
            } else {
                state.click_valid = true;
                state.click_window = target;
                state.click_button = e.button;
                state.click_time = time;
                state.click_point = p;
            }
        }
    }
    // Put off until the lock is released, because a window procedure may call functions here that
    // take it. No cursor request is made during capture.
    if (target != state.capture)
        sends.push_back([target, message] {
            send_to(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
        });
    post_input(state, input_msg(target, message, mouse_key_flags(state), client_lparam(*w, p), time, p));
}

void wheel_event(WindowState& state, const InputEvent& e, DWORD time)
{
    // The order of preference is capture, the event's window or else the one under the pointer,
    // and finally the keyboard target.
    HWND target = state.capture;
    if (!find_window(state, target))
        target = e.window ? e.window : state.mouse_over;
    if (!find_window(state, target))
        target = keyboard_target(state);
    if (!find_window(state, target))
        return;
    // The signed delta goes into the high word: -120 is stored as 0xFF88. Unlike the other mouse
    // messages, lParam here holds screen coordinates.
    WPARAM wparam = MAKEWPARAM(mouse_key_flags(state), static_cast<SHORT>(e.wheel_delta));
    post_input(state, input_msg(target, WM_MOUSEWHEEL, wparam, MAKELPARAM(state.cursor.x, state.cursor.y),
                                time, state.cursor));
}

void key_event(WindowState& state, const InputEvent& e, DWORD time)
{
    bool down = e.kind == InputEvent::Kind::key_down;
    UINT generic = generic_key(e.key);
    // Read before the table changes, because it tells a first press from an auto-repeat in bit 30
    // below.
    bool was_down = (state.keys[generic & 0xFF] & 0x80) != 0;
    update_key_table(state, e.key & 0xFF, generic, down);
    bool alt = (state.keys[VK_MENU] & 0x80) != 0;
    bool ctrl = (state.keys[VK_CONTROL] & 0x80) != 0;
    // The last term covers the release of Alt itself: the table has been updated by then, so alt
    // is already false. Control held together with Alt makes it an ordinary key.
    bool sys = (alt && !ctrl) || generic == VK_F10 || (!down && generic == VK_MENU && !ctrl);
    HWND target = keyboard_target(state);
    if (!target)
        return;
    // The low word is a repeat count of 1, bit 29 is Alt, bit 30 the previous state and bit 31 a
    // release. Letting go of a plain key gives 0xC0000001; the later pass through DWORD keeps bit
    // 31 from spreading into a wider LPARAM.
    LPARAM lparam = 1 | (alt ? (1L << 29) : 0) | ((was_down || !down) ? (1L << 30) : 0);
    if (!down)
        lparam |= static_cast<LPARAM>(1u << 31);
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    post_input(state, input_msg(target, message, generic, static_cast<LPARAM>(static_cast<DWORD>(lparam)),
                                time, state.cursor));
}

void text_event(WindowState& state, const InputEvent& e, DWORD time)
{
    HWND target = keyboard_target(state);
    if (!target)
        return;
    // Text typed with the right Alt alone comes from AltGr layouts, which
    // Windows sees as Ctrl+Alt: ordinary characters.
    bool alt = (state.keys[VK_MENU] & 0x80) != 0;
    bool left_alt = (state.keys[VK_LMENU] & 0x80) != 0;
    bool ctrl = (state.keys[VK_CONTROL] & 0x80) != 0;
    UINT message = left_alt && !ctrl ? WM_SYSCHAR : WM_CHAR;
    // One message per unit, in order. The step through uint16_t keeps a signed wchar_t from
    // filling the upper bits of wParam.
    for (wchar_t unit : e.text)
        post_input(state, input_msg(target, message, static_cast<WPARAM>(static_cast<uint16_t>(unit)),
                                    1 | (alt ? (1L << 29) : 0), time, state.cursor));
}

} // namespace

// The caller must hold the state lock. It acts only for the thread that owns the window under the
// pointer, and clears the request before posting, so one request yields one WM_MOUSEHOVER.
void check_hover(WindowState& state, DWORD thread, DWORD now)
{
    Window* w = find_window(state, state.mouse_over);
    if (!w || w->thread != thread || !(w->track & TME_HOVER) || now - w->hover_start < w->hover_time)
        return;
    w->track &= ~static_cast<DWORD>(TME_HOVER);
    post_input(state, input_msg(w->handle, WM_MOUSEHOVER, mouse_key_flags(state),
                                client_lparam(*w, state.cursor), now, state.cursor));
}

void inject_input(const InputEvent& e)
{
    using Kind = InputEvent::Kind;
    // A zero time means the event was not stamped, so the current time stands in.
    DWORD time = e.time ? e.time : timeGetTime();
    Sends sends;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        switch (e.kind) {
        case Kind::mouse_move:
        case Kind::button_down:
        case Kind::button_up:
            mouse_event(state, e, time, sends);
            break;
        case Kind::wheel:
            wheel_event(state, e, time);
            break;
        case Kind::key_down:
        case Kind::key_up:
            key_event(state, e, time);
            break;
        case Kind::text:
            text_event(state, e, time);
            break;
        case Kind::mouse_left:
            // A leave event that names a window other than the current one is ignored, so a late
            // one cannot undo an entry already recorded. No window at all matches whichever is
            // current.
            if (!e.window || e.window == state.mouse_over) {
                if (Window* old = find_window(state, state.mouse_over)) {
                    if (old->track & TME_LEAVE)
                        post_input(state, input_msg(old->handle, WM_MOUSELEAVE, 0, 0, time, state.cursor));
                    old->track = 0;
                    // The frame belongs to the window manager here, so leaving
                    // the client area is the one non-client move there is: it
                    // carries the pointer's screen position, as on Windows.
                    post_input(state, input_msg(old->handle, WM_NCMOUSEMOVE, 0 /* over no part */,
                                                MAKELPARAM(state.cursor.x, state.cursor.y), time, state.cursor));
                }
                // With no window recorded, the next move counts as an entry and restarts the hover
                // timing, even over the same window.
                state.mouse_over = nullptr;
            }
            break;
        case Kind::focus_gained: {
            HWND window = e.window;
            sends.push_back([window] { activate_window(window); });
            break;
        }
        case Kind::focus_lost:
            // Ignored unless the window is still the active one; otherwise a late loss from the
            // old window would deactivate the one that has just gained focus.
            if (!e.window || e.window == state.active)
                sends.push_back([] { activate_window(nullptr); });
            break;
        case Kind::close: {
            HWND window = e.window;
            sends.push_back([window] { send_to(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
            break;
        }
        case Kind::minimized:
        case Kind::restored: {
            HWND window = e.window;
            int command = e.kind == Kind::minimized ? SW_MINIMIZE : SW_RESTORE;
            sends.push_back([window, command] { ShowWindow(window, command); });
            break;
        }
        }
    }
    // Runs on the calling thread in the order collected, after the block above has released the
    // lock.
    for (auto& send : sends)
        send();
}

} // namespace platform

using namespace platform;

namespace {

// Held moves to the sign bit and the toggle stays in bit 0: an entry of 0x81 becomes 0x8001, so
// callers can test for a negative value.
SHORT key_state(const KeyTable& keys, int key)
{
    BYTE entry = keys[static_cast<size_t>(key & 0xFF)];
    return static_cast<SHORT>(((entry & 0x80) ? 0x8000 : 0) | (entry & 0x01));
}

} // namespace

// The state as of the input message the thread retrieved last, as on
// Windows, so that a procedure handling queued input sees the modifiers that
// were held when that input happened.
SHORT GetKeyState(int key)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.queues.find(GetCurrentThreadId());
    // Falls back to the live table when the thread has no queue or its copy is not marked as
    // synced.
    if (it != state.queues.end() && it->second->keys_synced)
        return key_state(it->second->keys, key);
    return key_state(state.keys, key);
}

SHORT GetAsyncKeyState(int key)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    // Reads the live table and masks off the toggle, leaving only whether the key is held now.
    return static_cast<SHORT>(key_state(state.keys, key) & 0x8000);
}

UINT GetDoubleClickTime()
{
    // Has to stay equal to double_click_time, which mouse_event uses for the actual decision.
    return 500;
}

HWND SetCapture(HWND window)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    HWND old = state.capture;
    // A null or unknown window leaves the current capture in place; ReleaseCapture is the way to
    // end it. The previous handle is returned either way.
    if (find_window(state, window))
        state.capture = window;
    return old;
}

BOOL ReleaseCapture()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    state.capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.capture;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    *point = state.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        // Stored before the pointer is warped, so GetCursorPos reports the new place without
        // waiting for a move event. The inner block releases the lock before warp_pointer is
        // called.
        state.cursor = POINT{x, y};
    }
    warp_pointer(x, y);
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, track->hwndTrack);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD flags = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // Withdraws only the requests named in the flags: cancelling hover leaves a pending leave
    // request alone.
    if (track->dwFlags & TME_CANCEL) {
        w->track &= ~flags;
        return TRUE;
    }
    DWORD now = timeGetTime();
    if (flags & TME_HOVER) {
        w->track |= TME_HOVER;
        // The default is 400 milliseconds. The timer starts now at the present cursor position,
        // whether or not the pointer is over the window.
        w->hover_time = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        w->hover_origin = state.cursor;
        w->hover_start = now;
    }
    if (flags & TME_LEAVE) {
        // If the pointer is already elsewhere there will be no departure to report, so the leave
        // message is posted at once instead of being recorded.
        if (state.mouse_over == w->handle)
            w->track |= TME_LEAVE;
        else
            post_input(state, input_msg(w->handle, WM_MOUSELEAVE, 0, 0, now, state.cursor));
    }
    return TRUE;
}
