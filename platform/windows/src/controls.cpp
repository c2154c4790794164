// The predefined control classes: registration, what all controls share,
// buttons and static texts, and the relations between child windows.

#include "controls_internal.h"
#include "window_state.h"

#include "win/cursors.h"
#include "win/dialogs.h"
#include "win/input.h"
#include "win/sync.h"
#include "win/text.h"
#include "win/window.h"

#include <algorithm>
#include <cstring>

namespace platform {

// May be called repeatedly and from several threads: the classes are registered once, and a caller
// arriving meanwhile waits until they are.
void register_control_classes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry
        {
            const wchar_t* name;
            WNDPROC procedure;
            UINT style;
            LPCWSTR cursor;
        };
        const Entry entries[] = {
            {L"Button", controls::button_procedure, 0, IDC_ARROW},
            {L"Edit", controls::edit_procedure, 0, IDC_IBEAM},
            {L"ListBox", controls::list_procedure, CS_DBLCLKS, IDC_ARROW},
            {L"Static", controls::static_procedure, 0, IDC_ARROW},
        };
        for (const Entry& e : entries) {
            WNDCLASSW c{};
            c.style = e.style;
            c.lpfnWndProc = e.procedure;
            c.hCursor = LoadCursorW(nullptr, e.cursor);
            c.lpszClassName = e.name;
            RegisterClassW(&c);
        }
    });
}

} // namespace platform

namespace platform::controls {

Controls& controls()
{
    static Controls* c = new Controls; // windows may be destroyed during exit
    return *c;
}

std::atomic<unsigned>& generation()
{
    static std::atomic<unsigned> value{0};
    return value;
}

// Copies the title under the lock without sending a message, so any thread may call it; an unknown
// window gives an empty string.
std::wstring text_of(HWND window)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, window);
    return w ? w->title : std::wstring();
}

// Goes straight to DefWindowProcW instead of sending WM_SETTEXT, so the control's own procedure
// does not see the change as a message from outside.
void store_text(HWND window, const std::wstring& text)
{
    DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    changed();
}

DWORD style_of(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}

void set_style(HWND window, DWORD style)
{
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style));
    changed();
}

// Packs the control's id into the low word and the code into the high word, with the control's
// handle as the other parameter. SendMessageW returns only after the parent has handled it, and
// the parent may have destroyed the control by then; button_procedure therefore touches nothing of
// the control afterwards. Without a parent nothing is sent.
void notify(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
}

std::string narrow(const std::wstring& text)
{
    return utf8_to_ansi(wide_to_utf8(text));
}

std::wstring widen(const char* text)
{
    return text ? utf8_to_wide(ansi_to_utf8(text)) : std::wstring();
}

// True means that the message is answered and result holds the reply; false passes it on to the
// class's own handling. Focus and enable messages are noted as changes but still return false, so
// the class sees them too.
bool common_message(HWND window, UINT message, WPARAM wparam, LPARAM, Kind kind, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_NCCREATE: {
        Controls& c = controls();
        std::lock_guard<std::mutex> guard(c.lock);
        // Starts from a fresh record, so nothing is left over if the handle was in the map before.
        c.map[window] = Control{};
        c.map[window].kind = kind;
        result = TRUE;
        return true;
    }
    case WM_NCDESTROY: {
        Controls& c = controls();
        std::lock_guard<std::mutex> guard(c.lock);
        // The record goes with the window; without this the map would keep an entry for each
        // control ever destroyed.
        c.map.erase(window);
        changed();
        return true;
    }
    case WM_SETFONT:
        with_control(window, [&](Control& c) { c.font = reinterpret_cast<HFONT>(wparam); });
        changed();
        return true;
    case WM_GETFONT:
        with_control(window, [&](Control& c) { result = reinterpret_cast<LRESULT>(c.font); });
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        changed();
        return false;
    case WM_KEYDOWN:
        // Tab moves on to the next control of the window.
        if (wparam == VK_TAB) {
            Window* root = nullptr;
            HWND top = nullptr;
            {
                // The lock is held only while the topmost window is looked up. GetNextDlgTabItem
                // takes the same lock, which is not recursive, so calling it inside this block
                // would hang.
                WindowState& state = window_state();
                std::lock_guard<std::mutex> guard(state.lock);
                root = root_of(state, find_window(state, window));
                top = root ? root->handle : nullptr;
            }
            // A negative key state means that Shift is held, which turns the direction round.
            if (HWND next = GetNextDlgTabItem(top, window, GetKeyState(VK_SHIFT) < 0))
                SetFocus(next);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// A mouse click spans three messages. The press sets tracking and pushed, moves update pushed, and
// the release counts as a click only if both are still set. So pressing, dragging off the button
// and letting go does nothing.
LRESULT CALLBACK button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (common_message(window, message, wparam, lparam, Kind::button, result))
        return result;
    switch (message) {
    case WM_SETTEXT:
        // Only the change is noted here; DefWindowProcW below stores the text.
        changed();
        break;
    case BM_CLICK:
        // A disabled button ignores the request. For an enabled one the parent is told at once,
        // without the button passing through its pushed state.
        if (IsWindowEnabled(window))
            notify(window, BN_CLICKED);
        return 0;
    case BM_SETSTATE:
        with_control(window, [&](Control& c) { c.pushed = wparam != 0; });
        changed();
        return 0;
    case BM_GETSTATE:
        with_control(window, [&](Control& c) { result = c.pushed ? BST_PUSHED : 0; });
        return result | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTYLE:
        // Replaces the low 16 bits, which hold the button's type, and keeps the general window
        // bits above them: 0x50010000 with a new style of 1 becomes 0x50010001.
        set_style(window, (style_of(window) & ~DWORD(0xFFFF)) | LOWORD(wparam));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        // With the capture, moves and the release arrive here even when the pointer has left the
        // button.
        SetCapture(window);
        with_control(window, [&](Control& c) { c.pushed = c.tracking = true; });
        changed();
        return 0;
    case WM_MOUSEMOVE: {
        RECT r{};
        GetClientRect(window, &r);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The right and bottom edges lie outside: on a button 80 wide, x = 79 is inside and x = 80
        // is not.
        bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        with_control(window, [&](Control& c) {
            // Without a press that began here, moving over the button must not push it. During
            // one, dragging out lets it up and dragging back pushes it again.
            if (c.tracking)
                c.pushed = inside;
        });
        changed();
        return 0;
    }
    case WM_LBUTTONUP: {
        bool click = false;
        with_control(window, [&](Control& c) {
            // Read before the next line clears both flags.
            click = c.tracking && c.pushed;
            c.tracking = c.pushed = false;
        });
        if (GetCapture() == window)
            ReleaseCapture();
        changed();
        // The parent hears of the click last, when the flags are cleared and the capture is
        // released, because its handler may open another window or destroy this one.
        if (click)
            notify(window, BN_CLICKED);
        return 0;
    }
    case WM_KEYDOWN:
        // The keys click on the press, not on the release, and leave pushed and tracking as they
        // are.
        if (wparam == VK_SPACE || wparam == VK_RETURN) {
            notify(window, BN_CLICKED);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (common_message(window, message, wparam, lparam, Kind::label, result))
        return result;
    if (message == WM_SETTEXT)
        changed();
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace platform::controls

using namespace platform;

HWND GetParent(HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    // The parent's handle is looked up as well, so one that no longer names a window gives null.
    return w && find_window(state, w->parent) ? w->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    // Climbs from the window's parent upwards, so a window is not its own child while a grandchild
    // counts. The limit of 64 steps ends the walk even if the parent links formed a loop.
    for (int depth = 0; w && w->parent && depth < 64; ++depth) {
        if (w->parent == parent)
            return TRUE;
        w = find_window(state, w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND handle, UINT command)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    if (!w)
        return nullptr;
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    // The remaining commands work on the parent's list of children, so a window without a parent
    // gets null for them.
    Window* parent = find_window(state, w->parent);
    if (!parent)
        return nullptr;
    const std::vector<HWND>& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), handle);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        // Null after the last sibling, and also when the window is not in its parent's list; the
        // end is checked before stepping past it.
        return at != siblings.end() && at + 1 != siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at != siblings.begin() && at != siblings.end() ? *(at - 1) : nullptr;
    default:
        return nullptr;
    }
}

namespace {

// Lists each child directly before its own children: if A holds A1 and B follows A, the order is
// A, A1, B. The caller holds the state's lock, and the depth limit bounds the recursion.
void collect_children(WindowState& state, HWND parent, std::vector<HWND>& out, int depth)
{
    Window* w = find_window(state, parent);
    if (!w || depth > 64)
        return;
    for (HWND child : w->children) {
        out.push_back(child);
        collect_children(state, child, out, depth + 1);
    }
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM param)
{
    if (!procedure)
        return FALSE;
    // The handles are copied first and the lock is released before the procedure runs, since it
    // may call functions that take the lock or change the lists of children.
    std::vector<HWND> all;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        collect_children(state, parent, all, 0);
    }
    // An earlier call may have destroyed a window further on in the copy, so each is checked just
    // before its turn. A procedure that returns FALSE ends the walk, but the result is still TRUE.
    for (HWND child : all)
        if (IsWindow(child) && !procedure(child, param))
            break;
    return TRUE;
}

// Looks at direct children only and returns the first with the id. One being destroyed is passed
// over, so a replacement with the same id can already be found.
HWND GetDlgItem(HWND parent, int id)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, parent);
    if (!w)
        return nullptr;
    for (HWND child : w->children)
        if (Window* c = find_window(state, child); c && !c->destroying && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    // An id belongs to a child window only; one without a parent gives 0.
    return w && w->parent ? w->id : 0;
}

namespace {

// The window's own thread asks the window for its text; other threads (to
// which messages cannot be sent) read the stored text, as GetWindowTextW does.
bool on_own_thread(HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    // A window being destroyed does not count, so its text is read from the stored title instead
    // of by a message.
    return w && !w->destroying && w->thread == GetCurrentThreadId();
}

} // namespace

int GetWindowTextA(HWND handle, LPSTR text, int size)
{
    // Besides guarding the buffer, this keeps size - 1 below from wrapping round to a huge number.
    if (!text || size <= 0)
        return 0;
    text[0] = 0;
    if (on_own_thread(handle))
        return static_cast<int>(
            SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
    const std::string narrow = controls::narrow(controls::text_of(handle));
    // The size includes the terminating zero: "Button" into a buffer of 5 gives "Butt" and returns
    // 4.
    const size_t n = std::min(narrow.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, narrow.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

// Counts wide characters without the terminating zero, so a buffer needs one more than this.
int GetWindowTextLengthW(HWND handle)
{
    if (on_own_thread(handle))
        return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
    return static_cast<int>(controls::text_of(handle).size());
}

// Finds the child that Tab moves to, or Shift+Tab if previous is set. Only direct children take
// part, in the order of the parent's list, and null means that none can take the focus.
HWND GetNextDlgTabItem(HWND parent, HWND control, BOOL previous)
{
    std::vector<HWND> order;
    // Both run parallel to order: index i stands for the same child in all three.
    std::vector<bool> focusable, stop;
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* w = find_window(state, parent);
        if (!w)
            return nullptr;
        for (HWND child : w->children) {
            Window* c = find_window(state, child);
            if (!c)
                continue;
            // Static texts take no focus.
            const bool can = c->visible && !c->destroying && !(c->style & WS_DISABLED) &&
                             c->window_class->name != L"Static";
            order.push_back(child);
            focusable.push_back(can);
            stop.push_back(can && (c->style & WS_TABSTOP));
        }
    }
    // If no usable child has WS_TABSTOP, all the focusable ones take turns, so Tab still works in
    // a window that never set the style.
    const bool any_stop = std::find(stop.begin(), stop.end(), true) != stop.end();
    const std::vector<bool>& ring = any_stop ? stop : focusable;
    const size_t n = order.size();
    if (n == 0)
        return nullptr;
    // From the control's place among the children (or from either end), the
    // next member of the ring, wrapping around.
    const size_t at = size_t(std::find(order.begin(), order.end(), control) - order.begin());
    // With four children and the control at 1, forward tries 2, 3, 0, 1 and backward 0, 3, 2, 1.
    // The control itself comes last, so it is returned when it is the only candidate.
    for (size_t k = 1; k <= n; ++k) {
        size_t i = 0;
        // The control is null or not among the children: forward starts at the first child,
        // backward at the last.
        if (at == n)
            i = previous ? n - k : k - 1;
        else
            i = previous ? (at + n - k) % n : (at + k) % n;
        if (ring[i])
            return order[i];
    }
    return nullptr;
}

// Handles Tab, Enter and Escape for a window and everything below it. TRUE means that the key was
// used up and must not be dispatched again; FALSE leaves the message to the caller's usual loop.
BOOL IsDialogMessageW(HWND window, LPMSG msg)
{
    if (!msg || !window || (msg->hwnd != window && !IsChild(window, msg->hwnd)))
        return FALSE;
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    HWND focus = GetFocus();
    // Focus in some other window counts as none, so Tab then starts from an end of the list and
    // Enter looks for the default button.
    if (focus != window && !IsChild(window, focus))
        focus = nullptr;
    const DWORD focus_style = focus ? platform::controls::style_of(focus) : 0;
    bool focus_is_button = false;
    if (focus && focus != window)
        platform::controls::with_control(focus, [&](platform::controls::Control& c) {
            focus_is_button = c.kind == platform::controls::Kind::button;
        });
    switch (msg->wParam) {
    case VK_TAB: {
        HWND next = GetNextDlgTabItem(window, focus, GetKeyState(VK_SHIFT) < 0);
        if (next) {
            SetFocus(next);
            bool single_edit = false;
            platform::controls::with_control(next, [&](platform::controls::Control& c) {
                single_edit = c.kind == platform::controls::Kind::edit;
            });
            // Tabbing into a single-line edit selects its whole text (0 to -1), so typing replaces
            // it. A multiline edit keeps its selection.
            if (single_edit && !(platform::controls::style_of(next) & ES_MULTILINE))
                SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
    }
    case VK_RETURN: {
        // An edit with both styles gets Enter as a line break of its own; one of the two is not
        // enough. Buttons are excluded because the same bits mean other things in their style.
        if ((focus_style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) && !focus_is_button)
            return FALSE;
        // A focused button takes Enter ahead of the default one. Otherwise the first direct child
        // with the default button's type is used.
        HWND button = focus_is_button ? focus : nullptr;
        if (!button) {
            for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                bool is_button = false;
                platform::controls::with_control(
                    c, [&](platform::controls::Control& s) { is_button = s.kind == platform::controls::Kind::button; });
                if (is_button && (platform::controls::style_of(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    button = c;
                    break;
                }
            }
        }
        if (button) {
            // A disabled button still uses up the key: nothing is sent, and IDOK is not tried
            // instead.
            if (IsWindowEnabled(button))
                platform::controls::notify(button, BN_CLICKED);
        } else {
            // Without a default button the window gets IDOK itself, with a null handle if it has
            // no control of that id.
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
        }
        return TRUE;
    }
    case VK_ESCAPE:
        // Sent whether or not a control has the id IDCANCEL, so a window without a Cancel button
        // can still react to Escape.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL IsDialogMessageA(HWND window, LPMSG msg)
{
    // Only WM_KEYDOWN is acted on, and it carries a key code instead of a character, so both
    // variants can share the code.
    return IsDialogMessageW(window, msg);
}
