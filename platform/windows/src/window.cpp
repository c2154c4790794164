/*
 * Keeps the process's windows and window classes in one shared WindowState and builds the Win32
 * window calls on it: creation, activation, focus, destruction, window data, and the default
 * answers to messages. The state is guarded by one mutex that a thread cannot take twice, while
 * window procedures call back into these functions, so code here copies what it needs under the
 * lock, releases it, and only then sends messages. A window may be gone after a send, so handles
 * are looked up again. Top-level windows are reflected into SDL windows through mirror_window.
 */
#include "window_state.h"

#include "win/controls.h"
#include "win/cursors.h"
#include "win/errors.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/text.h"
#include "win/window.h"

#include <algorithm>
#include <cwctype>

namespace platform {

WindowState& window_state()
{
    static WindowState* state = new WindowState; // window procedures may run during exit
    return *state;
}

// Takes no lock itself. The pointer is good only while the caller holds state.lock, because
// DestroyWindow frees the Window when it erases the table entry.
Window* find_window(WindowState& state, HWND handle)
{
    auto it = state.windows.find(handle);
    if (it == state.windows.end() || !it->second)
        return nullptr;
    return it->second.get();
}

// The result holds the thickness of each edge, not coordinates. A child with WS_CAPTION,
// WS_THICKFRAME and WS_EX_CLIENTEDGE has sides of 3 + 1 + 2 = 6 and a top of 26 + 1 + 2 = 29, so
// it gives {6, 29, 6, 6}.
RECT frame_of(DWORD style, DWORD ex_style)
{
    // The window manager frames a top-level window outside its SDL window,
    // which is the client area: counting a frame of our own would shrink
    // the client area below what the caller asked for (and a window that
    // just fits the screen would be squeezed to fit).
    if (!(style & WS_CHILD))
        return RECT{0, 0, 0, 0};
    int side = 0, top = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared; a plain
    // non-zero test would give a title bar to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        side = 3;
        top = 3 + 23;
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        side = top = (style & WS_DLGFRAME) ? 3 : 1;
    }
    if (style & WS_THICKFRAME) {
        side += 1;
        top += 1;
    }
    if (ex_style & WS_EX_CLIENTEDGE) {
        side += 2;
        top += 2;
    }
    return RECT{side, top, side, side};
}

// A child's rect is relative to its parent's client area, so this and client_rect_on_screen call
// each other up the parent chain. With the parent's client area at (100, 50), a child at (10, 20)
// lands at (110, 70). The caller holds state.lock, since the parents are looked up here without
// taking it.
RECT window_rect_on_screen(const Window& window)
{
    RECT r = window.rect;
    if (Window* parent = find_window(window_state(), window.parent)) {
        RECT origin = client_rect_on_screen(*parent);
        r = RECT{r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
    }
    return r;
}

RECT client_rect_on_screen(const Window& window)
{
    RECT frame = frame_of(window.style, window.ex_style);
    RECT outer = window_rect_on_screen(window);
    RECT r{outer.left + frame.left, outer.top + frame.top, outer.right - frame.right, outer.bottom - frame.bottom};
    // A window smaller than its frame gets an empty client area at its left or top edge, not an
    // inverted rectangle with a negative size.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Climbs to the top-level window, stopping at the last one found if a parent is missing. The depth
// limit ends the climb even if the parent links form a loop. Null in gives null out.
Window* root_of(WindowState& state, Window* window)
{
    for (int depth = 0; window && window->parent && depth < 64; ++depth) {
        Window* parent = find_window(state, window->parent);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}

// Goes down one level at a time to the innermost child under p, which is in screen coordinates.
// Whether p lies inside top itself is not checked: with no matching child, top is the answer.
// Hidden, disabled and dying children are passed over, so the point falls to a sibling beneath
// them or to the parent.
HWND child_at(WindowState& state, HWND top, POINT p)
{
    HWND found = top;
    for (int depth = 0; depth < 64; ++depth) {
        Window* w = find_window(state, found);
        if (!w)
            return found;
        HWND inner = nullptr;
        // Later children lie over earlier ones.
        for (auto it = w->children.rbegin(); it != w->children.rend() && !inner; ++it) {
            Window* c = find_window(state, *it);
            if (!c || !c->visible || c->destroying || (c->style & WS_DISABLED))
                continue;
            RECT r = window_rect_on_screen(*c);
            // The right and bottom edges are outside, so two children that share an edge never
            // both claim the point on it.
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
                inner = *it;
        }
        if (!inner)
            return found;
        found = inner;
    }
    return found;
}

// Calls the window's procedure directly on the calling thread, whichever thread owns the window.
// The procedure is copied under the lock and called after its release, because it may well call
// back into functions that lock the state. It is read afresh for each message, so a replacement
// through GWLP_WNDPROC takes effect from the next one. A missing window answers 0.
LRESULT send_to(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC procedure = nullptr;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* window = find_window(state, handle);
        if (!window)
            return 0;
        procedure = window->procedure;
    }
    return procedure ? procedure(handle, message, wparam, lparam) : 0;
}

namespace {

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

std::wstring widen(LPCSTR text)
{
    return text ? utf8_to_wide(ansi_to_utf8(text)) : std::wstring();
}

// Win32 lets a class be named by its atom in place of a string pointer; values below 0x10000 are
// taken as atoms. Null passes as atom 0 too, so it is never read as text.
bool is_atom(const void* name)
{
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

std::shared_ptr<WindowClass> class_named(WindowState& state, LPCWSTR name)
{
    if (is_atom(name)) {
        WORD atom = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        for (auto& entry : state.classes)
            if (entry.second->atom == atom)
                return entry.second;
        return nullptr;
    }
    // The keys are upper-case, which makes "Edit" and "EDIT" the same class.
    auto it = state.classes.find(upper(name));
    return it == state.classes.end() ? nullptr : it->second;
}

WORD register_class(const std::wstring& name, UINT style, WNDPROC procedure, HCURSOR cursor,
                    HINSTANCE instance)
{
    if (name.empty() || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    std::wstring key = upper(name);
    if (state.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto window_class = std::make_shared<WindowClass>();
    window_class->name = name;
    window_class->style = style;
    window_class->procedure = procedure;
    window_class->cursor = cursor;
    window_class->instance = instance;
    window_class->atom = state.next_atom++;
    state.classes[key] = window_class;
    return window_class->atom;
}

BOOL unregister_class(LPCWSTR name)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    auto window_class = class_named(state, name);
    if (!window_class) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // Only the table's reference goes: existing windows share ownership of the class and can still
    // read its cursor. The key is rebuilt from the stored name because the caller may have passed
    // an atom.
    state.classes.erase(upper(window_class->name));
    return TRUE;
}

} // namespace

void raise_in_z_order(WindowState& state, HWND handle)
{
    // Children keep their place among their siblings; only top-level windows are ordered here.
    if (Window* w = find_window(state, handle); w && w->parent)
        return;
    auto& z = state.z_order;
    z.erase(std::remove(z.begin(), z.end(), handle), z.end());
    Window* window = find_window(state, handle);
    bool topmost = window && (window->ex_style & WS_EX_TOPMOST);
    // The front of the list is the top of the stack, with topmost windows first. Raising an
    // ordinary B in [T, A, B], where T is topmost, gives [T, B, A]; raising a topmost window puts
    // it before T.
    auto at = z.begin();
    if (!topmost)
        while (at != z.end() && find_window(state, *at) &&
               (find_window(state, *at)->ex_style & WS_EX_TOPMOST))
            ++at;
    z.insert(at, handle);
}

HWND create_window(DWORD ex_style, LPCWSTR class_name, const std::wstring& title, DWORD style, int x, int y,
                   int width, int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param)
{
    // Done ahead of the lock below: register_class takes state.lock itself, and a second lock by
    // the same thread would hang.
    register_control_classes();
    WindowState& state = window_state();
    bool child = false;
    HWND handle = nullptr;
    CREATESTRUCTW create{};
    std::wstring class_text;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        auto window_class = class_named(state, class_name);
        if (!window_class) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parent_window = (style & WS_CHILD) ? find_window(state, parent) : nullptr;
        if ((style & WS_CHILD) && (!parent_window || parent_window->destroying)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        child = parent_window != nullptr;
        auto window = std::make_unique<Window>();
        // The counter only moves forward here, so the handle of a destroyed window is not handed
        // to a new one.
        state.next_handle += 4;
        handle = reinterpret_cast<HWND>(state.next_handle);
        window->handle = handle;
        window->window_class = window_class;
        window->procedure = window_class->procedure;
        window->instance = instance;
        // Visibility lives in window->visible alone; GetWindowLongPtrW adds the WS_VISIBLE bit
        // back when the style is read. The window stays hidden until its creation messages have
        // been accepted.
        window->style = style & ~WS_VISIBLE;
        window->ex_style = ex_style;
        window->title = title;
        window->thread = GetCurrentThreadId();
        // A default x replaces y as well, and a default width replaces height, whatever the caller
        // passed for the second value: x = CW_USEDEFAULT with y = 10 gives (64, 64).
        if (x == CW_USEDEFAULT) {
            x = 64;
            y = 64;
        }
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        class_text = window_class->name;
        if (child) {
            window->parent = parent;
            // For a child the menu argument carries the control's number, not a menu.
            window->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
            parent_window->children.push_back(handle);
        }
        // The window enters the table before any message is sent, so its procedure can already use
        // the handle during WM_NCCREATE.
        state.windows[handle] = std::move(window);
        // New top-level windows start at the bottom of the order; activation is what raises them.
        if (!child)
            state.z_order.push_back(handle);
        queue_of(state, GetCurrentThreadId());
    }
    listen_for_broadcasts();
    // This structure and its strings last only for this call, so a window procedure must copy what
    // it wants to keep. It carries the caller's full style, WS_VISIBLE included, and the position
    // and size after defaults were filled in.
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = child ? parent : nullptr;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = title.c_str();
    create.lpszClass = class_text.c_str();
    create.dwExStyle = ex_style;
    LPARAM lparam = reinterpret_cast<LPARAM>(&create);
    // A zero from WM_NCCREATE or -1 from WM_CREATE refuses the window, and after the first refusal
    // WM_CREATE is not sent. The error is set after DestroyWindow, which may change the last error
    // itself.
    if (!send_to(handle, WM_NCCREATE, 0, lparam) || send_to(handle, WM_CREATE, 0, lparam) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT client{};
    GetClientRect(handle, &client);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    send_to(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    send_to(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if ((style & WS_VISIBLE) && child) {
        // A child shows with its parent and takes no activation.
        std::lock_guard<std::mutex> guard(state.lock);
        if (Window* w = find_window(state, handle))
            w->visible = true;
    } else if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

// Makes the top-level window around handle the active one; null leaves none active. The old window
// hears of its loss first, then the new one of its gain, and the focus moves last. The new state
// is stored before any message goes out, so a procedure that asks sees the window already active.
void activate_window(HWND handle)
{
    WindowState& state = window_state();
    HWND old = nullptr;
    std::vector<HWND> top_levels;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (handle && !find_window(state, handle))
            return;
        // Activating a control activates the top-level window it is in.
        if (Window* root = root_of(state, find_window(state, handle)))
            handle = root->handle;
        // Also what stops a procedure that activates the same window again while it handles
        // WM_ACTIVATE.
        if (state.active == handle)
            return;
        old = state.active;
        state.active = handle;
        if (handle)
            raise_in_z_order(state, handle);
        // WM_ACTIVATEAPP is due only when activity enters or leaves the program, not when it
        // passes between two of its windows. The handles are collected now because the receivers
        // may create or destroy windows; send_to ignores those that have gone.
        if (!old || !handle)
            for (auto& entry : state.windows)
                if (entry.second && !entry.second->destroying && !entry.second->parent)
                    top_levels.push_back(entry.first);
    }
    if (old) {
        send_to(old, WM_NCACTIVATE, FALSE, 0);
        send_to(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(handle));
    }
    if (!old || !handle)
        for (HWND w : top_levels)
            send_to(w, WM_ACTIVATEAPP, handle ? TRUE : FALSE, 0);
    if (handle) {
        send_to(handle, WM_NCACTIVATE, TRUE, 0);
        send_to(handle, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    set_focus_window(handle);
}

// Moves the keyboard focus, or clears it when handle is null. For a control in an inactive window,
// activate_window first gives the focus to that top-level window, then the code below passes it on
// to the control.
void set_focus_window(HWND handle)
{
    WindowState& state = window_state();
    HWND old = nullptr;
    HWND inactive_root = nullptr;
    {
        // The focus moves into another top-level window's control: that
        // window is activated first.
        std::lock_guard<std::mutex> guard(state.lock);
        // A top-level window taking the focus itself asks for no activation, so the call that ends
        // activate_window does not lead back into it.
        Window* root = root_of(state, find_window(state, handle));
        if (root && root->handle != handle && root->handle != state.active)
            inactive_root = root->handle;
    }
    if (inactive_root)
        activate_window(inactive_root);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Checked only now, after the activation: the procedures it ran may have destroyed the
        // window.
        if (handle && !find_window(state, handle))
            return;
        old = state.focus;
        if (old == handle)
            return;
        state.focus = handle;
    }
    // Each side is told the other's handle: the loser gets the window that takes the focus, the
    // winner the one that had it.
    if (old)
        send_to(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle)
        send_to(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

} // namespace platform

using namespace platform;

WORD RegisterClassW(const WNDCLASSW* c)
{
    if (!c || !c->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(c->lpszClassName, c->style, c->lpfnWndProc, c->hCursor, c->hInstance);
}

WORD RegisterClassA(const WNDCLASSA* c)
{
    if (!c || !c->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(widen(c->lpszClassName), c->style, c->lpfnWndProc, c->hCursor, c->hInstance);
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE)
{
    return unregister_class(name);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE)
{
    // An atom must go through unwidened; converting it would read memory at that small address as
    // a string.
    if (is_atom(name))
        return unregister_class(reinterpret_cast<LPCWSTR>(name));
    std::wstring wide = widen(name);
    return unregister_class(wide.c_str());
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param)
{
    return create_window(ex_style, class_name, title ? title : L"", style, x, y, width, height, parent, menu,
                         instance, param);
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param)
{
    if (is_atom(class_name))
        return create_window(ex_style, reinterpret_cast<LPCWSTR>(class_name), widen(title), style, x, y,
                             width, height, parent, menu, instance, param);
    std::wstring wide = widen(class_name);
    return create_window(ex_style, wide.c_str(), widen(title), style, x, y, width, height, parent, menu,
                         instance, param);
}

// Works only on the thread that created the window. The order is deactivation, WM_DESTROY, the
// children, WM_NCDESTROY, then removal from the table, so the procedure can still use its handle
// in both messages.
BOOL DestroyWindow(HWND handle)
{
    WindowState& state = window_state();
    bool was_active = false, had_focus = false;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        Window* window = find_window(state, handle);
        if (!window || window->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Marks the window before any message is sent, so a second DestroyWindow from its own
        // procedure fails instead of starting over.
        window->destroying = true;
        was_active = state.active == handle;
        had_focus = state.focus == handle;
    }
    // Deactivation also clears the focus, so the focus needs its own step only when the window was
    // not the active one.
    if (was_active)
        activate_window(nullptr);
    else if (had_focus)
        set_focus_window(nullptr);
    send_to(handle, WM_DESTROY, 0, 0);
    // Children go after their parent has heard WM_DESTROY, before its WM_NCDESTROY.
    std::vector<HWND> children;
    {
        // A copy, because each child removes itself from this list as it is destroyed, which would
        // upset a loop over the original.
        std::lock_guard<std::mutex> guard(state.lock);
        if (Window* window = find_window(state, handle))
            children = window->children;
    }
    for (HWND child : children)
        DestroyWindow(child);
    send_to(handle, WM_NCDESTROY, 0, 0);
    // Held to the end: from here on no message is sent, and the window leaves all the shared lists
    // in one step as other threads see it.
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window)
        return TRUE;
    if (Window* parent = find_window(state, window->parent))
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), handle),
                               parent->children.end());
    drop_mirror(*window);
    ThreadQueue& queue = queue_of(state, window->thread);
    auto& timers = queue.timers;
    // Timers and queued messages for the handle go too, or the thread's queue would still hold
    // work for a window that no longer exists.
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == handle; }),
        timers.end());
    auto& messages = queue.messages;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](const QueuedMessage& m) { return m.msg.hwnd == handle; }),
                   messages.end());
    if (state.capture == handle)
        state.capture = nullptr;
    if (state.mouse_over == handle)
        state.mouse_over = nullptr;
    if (state.click_window == handle)
        state.click_valid = false;
    state.z_order.erase(std::remove(state.z_order.begin(), state.z_order.end(), handle), state.z_order.end());
    // Frees the Window, so the pointer found above must not be used after this.
    state.windows.erase(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    // A window counts as gone as soon as its destruction starts, although it still receives
    // messages until the end.
    return window && !window->destroying;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // TRUE matters most for WM_NCCREATE, where create_window takes a zero as a refusal to create
    // the window.
    case WM_NCCREATE:
    case WM_ERASEBKGND:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 says that Alt was held. Alt+F4 becomes SC_CLOSE, then WM_CLOSE, then
        // DestroyWindow, and each message goes to the window's own procedure, which can stop the
        // chain.
        if (wparam == VK_F4 && (lparam & (1L << 29)))
            SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved by Win32, so they are masked off:
        // 0xF063 is handled as 0xF060, SC_CLOSE.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            // A child's parent has the first say; the class cursor is set
            // only for the window under the pointer itself.
            HCURSOR cursor = nullptr;
            HWND parent = nullptr;
            {
                WindowState& state = window_state();
                std::lock_guard<std::mutex> guard(state.lock);
                if (Window* window = find_window(state, handle)) {
                    cursor = window->window_class->cursor;
                    parent = window->parent;
                }
            }
            // wparam still names the window under the pointer. A parent that relies on the default
            // therefore finds that it is not that window and answers FALSE, and the child then
            // sets its own class cursor. This runs unlocked because the parent's procedure is
            // called.
            if (parent && send_to(parent, WM_SETCURSOR, wparam, lparam))
                return TRUE;
            if (reinterpret_cast<HWND>(wparam) != handle)
                return FALSE;
            if (cursor) {
                SetCursor(cursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_SETTEXT: {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* window = find_window(state, handle);
        if (!window)
            return FALSE;
        window->title = lparam ? reinterpret_cast<LPCWSTR>(lparam) : L"";
        // mirror_window expects the lock to be held. It passes the new title to the SDL window and
        // returns at once for a child.
        mirror_window(state, *window);
        return TRUE;
    }
    case WM_GETTEXT: {
        // wparam: the buffer's size in characters, terminator included.
        auto* text = reinterpret_cast<LPWSTR>(lparam);
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* window = find_window(state, handle);
        if (!window || !text || wparam == 0)
            return 0;
        // With the title "Settings" and room for 5, n is 4: "Sett" and a terminator are written
        // and 4 is returned. The zero size was turned away above, since wparam - 1 would wrap to a
        // huge count.
        size_t n = std::min(window->title.size(), static_cast<size_t>(wparam) - 1);
        std::copy(window->title.begin(), window->title.begin() + static_cast<long>(n), text);
        text[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* window = find_window(state, handle);
        return window ? static_cast<LRESULT>(window->title.size()) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair marks the window as painted; otherwise, by the Win32 rules, WM_PAINT would keep
        // coming back.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(handle, message, wparam, lparam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return procedure ? procedure(handle, message, wparam, lparam) : 0;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return CallWindowProcW(procedure, handle, message, wparam, lparam);
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_USERDATA:
        return window->user_data;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->ex_style);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID:
        return window->id;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// Swaps one stored value and returns the old one. A caller that replaces GWLP_WNDPROC keeps the
// result to pass messages on through CallWindowProcW.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_USERDATA:
        old = window->user_data;
        window->user_data = value;
        break;
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
        // The visible bit is dropped, so a style change neither shows nor hides the window.
        window->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        mirror_window(state, *window);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(window->ex_style);
        window->ex_style = static_cast<DWORD>(value);
        mirror_window(state, *window);
        break;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_ID:
        old = window->id;
        window->id = static_cast<int>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An old value of 0 is valid and looks like a failure, so the cleared error lets the caller
    // tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    return GetWindowLongPtrW(handle, index);
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    return SetWindowLongPtrW(handle, index, value);
}

LONG GetWindowLongW(HWND handle, int index)
{
    return static_cast<LONG>(GetWindowLongPtrW(handle, index));
}

LONG SetWindowLongW(HWND handle, int index, LONG value)
{
    // Going through DWORD widens without the sign: where LONG_PTR has 64 bits, -1 is stored as
    // 0xFFFFFFFF.
    return static_cast<LONG>(
        SetWindowLongPtrW(handle, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
}

namespace {

// Whether the window exists and belongs to the calling thread, which then
// hears of its text as WM_SETTEXT and WM_GETTEXT (a control keeps state
// that follows its text); other threads reach the stored text directly.
bool own_window(HWND handle, bool& exists)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    exists = window != nullptr;
    // A window being destroyed answers false even on its own thread, so its text is then reached
    // in the table without a message.
    return window && !window->destroying && window->thread == GetCurrentThreadId();
}

} // namespace

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    bool exists = false;
    // own_window has released the lock by now, as it must: the default WM_SETTEXT handler takes it
    // again.
    if (own_window(handle, exists))
        return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    window->title = text ? text : L"";
    mirror_window(state, *window);
    return TRUE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    // Null text widens to an empty string, so it clears the title.
    std::wstring wide = widen(text);
    return SetWindowTextW(handle, wide.c_str());
}

int GetWindowTextW(HWND handle, LPWSTR text, int size)
{
    // An empty text even when the window is gone: callers read the buffer.
    if (text && size > 0)
        text[0] = 0;
    bool exists = false;
    if (own_window(handle, exists))
        return (text && size > 0)
                   ? static_cast<int>(SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(size),
                                                   reinterpret_cast<LPARAM>(text)))
                   : 0;
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* window = find_window(state, handle);
    if (!window || !text || size <= 0)
        return 0;
    // size counts the terminator, so a size of 1 copies nothing and leaves an empty string.
    int n = std::min(static_cast<int>(window->title.size()), size - 1);
    std::copy(window->title.begin(), window->title.begin() + n, text);
    text[n] = 0;
    return n;
}
