// The "LISTBOX" control: lines of text with item data, one selected line,
// a top line scrolled to, and the notifications of LBS_NOTIFY.

#include "controls_internal.h"

#include "win/input.h"
#include "win/window.h"

#include <algorithm>
#include <cwctype>

namespace platform::controls {

// Keeps a list box's lines, item data, selection and top line in the shared Control record.
// Messages from the program change the record directly and notify nobody, while clicks and keys go
// through user_select, which clamps the line, scrolls it into view and tells the parent when the
// selection moved. The lines and data vectors run in parallel and change together under one lock,
// so an index valid in one is valid in the other. Window calls and notifications stay outside that
// lock. The item height, two pixels more than the text, is shared with the painter so that clicks
// hit the line drawn.
int list_item_height(HFONT font)
{
    return line_height(font) + 2;
}

namespace {

bool same_text(const std::wstring& a, const std::wstring& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(wint_t(x)) == std::towlower(wint_t(y));
           });
}

// Orders by lower-cased characters, so "Ab" and "aB" count as equal. It must stay a strict "less
// than" for the binary search in insert.
bool before(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(wint_t(x)) < std::towlower(wint_t(y));
    });
}

int visible_items(HWND list, HFONT font)
{
    RECT r{};
    GetClientRect(list, &r);
    // Whole items only, and at least one: 100 pixels with items of 15 hold 6.
    return std::max(1, int(r.bottom) / list_item_height(font));
}

// Keeps the selection among the shown lines.
void show_selection(Control& c, int visible)
{
    if (c.selection < 0)
        return;
    if (c.selection < c.top)
        c.top = c.selection;
    else if (c.selection >= c.top + visible)
        c.top = c.selection - visible + 1;
}

// A selection made by the user: moves it and tells the parent when asked to.
void user_select(HWND list, int line)
{
    HFONT font = nullptr;
    with_control(list, [&](Control& c) { font = c.font; });
    // Asks the window for its size, so it runs between the two locked steps and not inside either.
    const int visible = visible_items(list, font);
    bool moved = false;
    with_control(list, [&](Control& c) {
        if (c.lines.empty())
            return;
        line = std::clamp(line, 0, int(c.lines.size()) - 1);
        moved = line != c.selection;
        c.selection = line;
        show_selection(c, visible);
    });
    changed();
    // Notifies after the lock is released, since the parent will often query the list at once. A
    // key that leaves the selection in place, or an empty list, sends nothing.
    if (moved && (style_of(list) & LBS_NOTIFY))
        notify(list, LBN_SELCHANGE);
}

LRESULT insert(Control& c, long at, const std::wstring& text, bool sorted)
{
    // A sorted insert ignores the given position. upper_bound puts equal text last: "banana" added
    // to "apple", "Banana" lands at 2. This needs the lines to be in order already.
    if (sorted)
        at = long(std::upper_bound(c.lines.begin(), c.lines.end(), text, before) - c.lines.begin());
    else if (at < 0 || size_t(at) > c.lines.size())
        at = long(c.lines.size());
    c.lines.insert(c.lines.begin() + at, text);
    c.data.insert(c.data.begin() + at, 0);
    // Keeps the same line selected: selection 2 becomes 3 after an insert at 1. LB_ERR is negative
    // and so stays as it is.
    if (c.selection >= at)
        ++c.selection;
    return at;
}

} // namespace

LRESULT CALLBACK list_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (common_message(list, message, wparam, lparam, Kind::list, result))
        return result;
    // Going through INT_PTR keeps the sign, so that -1 arrives as -1 and can mean "append" or
    // "none".
    const long index = long(INT_PTR(wparam));
    // To be called inside with_control, because the number of lines may change whenever the lock
    // is free.
    auto in_list = [&](const Control& c) { return index >= 0 && size_t(index) < c.lines.size(); };
    // For other messages lparam holds item data, mouse coordinates or a buffer, so it is read as a
    // string for these three alone.
    const std::wstring text = (message == LB_ADDSTRING || message == LB_INSERTSTRING ||
                               message == LB_FINDSTRINGEXACT) && lparam
                                  ? std::wstring(reinterpret_cast<LPCWSTR>(lparam))
                                  : std::wstring();
    const bool sorted = (style_of(list) & LBS_SORT) != 0;
    HFONT font = nullptr;
    with_control(list, [&](Control& c) { font = c.font; });
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        with_control(list, [&](Control& c) {
            // LB_INSERTSTRING keeps the caller's position even in a sorted list; -1 or a position
            // past the end appends.
            result = insert(c, message == LB_ADDSTRING ? -1 : index, text, sorted && message == LB_ADDSTRING);
        });
        changed();
        return result;
    case LB_DELETESTRING:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            if (!in_list(c))
                return;
            c.lines.erase(c.lines.begin() + index);
            c.data.erase(c.data.begin() + index);
            // Deleting the selected line leaves none selected; deleting one above it moves the
            // index down with its line, so 3 becomes 2.
            if (c.selection == index)
                c.selection = LB_ERR;
            else if (c.selection > index)
                --c.selection;
            // Keeps the top on an existing line when the list gets shorter, or at 0 when it
            // becomes empty.
            c.top = std::min(c.top, std::max(0, int(c.lines.size()) - 1));
            result = LRESULT(c.lines.size());
        });
        changed();
        return result;
    case LB_RESETCONTENT:
        with_control(list, [&](Control& c) {
            c.lines.clear();
            c.data.clear();
            c.selection = LB_ERR;
            c.top = 0;
        });
        changed();
        return 0;
    case LB_SETCURSEL: {
        const int visible = visible_items(list, font);
        with_control(list, [&](Control& c) {
            // An index outside the list clears the selection. The parent is not told, as
            // LBN_SELCHANGE is kept for the user's own changes.
            c.selection = in_list(c) ? int(index) : LB_ERR;
            show_selection(c, visible);
            result = index < 0 ? LB_ERR : c.selection;
        });
        changed();
        return result;
    }
    case LB_GETCURSEL:
        result = LB_ERR;
        with_control(list, [&](Control& c) { result = c.selection; });
        return result;
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            if (!in_list(c))
                return;
            const std::wstring& line = c.lines[size_t(index)];
            // The buffer must hold the line and its terminator, one more than the length that
            // LB_GETTEXTLEN answers.
            if (message == LB_GETTEXT && lparam) {
                auto* out = reinterpret_cast<LPWSTR>(lparam);
                std::copy(line.begin(), line.end(), out);
                out[line.size()] = 0;
            }
            result = LRESULT(line.size());
        });
        return result;
    case LB_GETCOUNT:
        with_control(list, [&](Control& c) { result = LRESULT(c.lines.size()); });
        return result;
    case LB_GETTOPINDEX:
        with_control(list, [&](Control& c) { result = c.top; });
        return result;
    case LB_SETTOPINDEX:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            if (in_list(c)) {
                c.top = int(index);
                result = 0;
            }
        });
        changed();
        return result;
    case LB_SETITEMDATA:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            if (in_list(c)) {
                c.data[size_t(index)] = lparam;
                result = 0;
            }
        });
        return result;
    case LB_GETITEMDATA:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            if (in_list(c))
                result = c.data[size_t(index)];
        });
        return result;
    case LB_SETHORIZONTALEXTENT:
        with_control(list, [&](Control& c) { c.extent = int(wparam); });
        return 0;
    case LB_GETHORIZONTALEXTENT:
        with_control(list, [&](Control& c) { result = c.extent; });
        return result;
    case LB_GETITEMHEIGHT:
        return list_item_height(font);
    case LB_FINDSTRINGEXACT:
        result = LB_ERR;
        with_control(list, [&](Control& c) {
            const size_t n = c.lines.size();
            // The search begins after the given index and wraps round: with 4 lines and index 2 it
            // tries 3, 0, 1, 2, so the starting line comes last. An empty list skips the loop and
            // its remainder by zero.
            const size_t first = index < 0 ? 0 : size_t(index) + 1;
            for (size_t k = 0; k < n; ++k) {
                const size_t i = (first + k) % n;
                if (same_text(c.lines[i], text)) {
                    result = LRESULT(i);
                    return;
                }
            }
        });
        return result;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(list);
        RECT r{};
        GetClientRect(list, &r);
        const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        const int visible = visible_items(list, font);
        if ((style_of(list) & WS_VSCROLL) && x >= r.right - kScrollBarWidth) {
            with_control(list, [&](Control& c) {
                const int step = y < r.bottom / 2 ? -visible : visible;
                // Stops at the last full page: 20 lines with 6 visible allow a top of 14 at most.
                c.top = std::clamp(c.top + step, 0, std::max(0, int(c.lines.size()) - visible));
            });
            changed();
            return 0;
        }
        int top = 0, count = 0;
        with_control(list, [&](Control& c) {
            top = c.top;
            count = int(c.lines.size());
        });
        const int line = top + y / list_item_height(font);
        // A click below the last line takes the focus but leaves the selection alone.
        if (line < 0 || line >= count)
            return 0;
        user_select(list, line);
        // Sent after the line has been selected, so the parent finds the clicked line with
        // LB_GETCURSEL.
        if (message == WM_LBUTTONDBLCLK && (style_of(list) & LBS_NOTIFY))
            notify(list, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const int visible = visible_items(list, font);
        with_control(list, [&](Control& c) {
            c.top = std::clamp(c.top - 3 * GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA, 0,
                               std::max(0, int(c.lines.size()) - visible));
        });
        changed();
        return 0;
    }
    case WM_KEYDOWN: {
        int selection = LB_ERR, count = 0;
        with_control(list, [&](Control& c) {
            selection = c.selection;
            count = int(c.lines.size());
        });
        const int page = visible_items(list, font);
        switch (wparam) {
        case VK_UP:
            // With nothing selected, Up goes to the first line. Down needs no such case, because
            // LB_ERR + 1 is already 0.
            user_select(list, selection < 0 ? 0 : selection - 1);
            break;
        case VK_DOWN:
            user_select(list, selection + 1);
            break;
        case VK_PRIOR:
            user_select(list, selection - page);
            break;
        case VK_NEXT:
            user_select(list, selection < 0 ? page - 1 : selection + page);
            break;
        case VK_HOME:
            user_select(list, 0);
            break;
        case VK_END:
            // In an empty list this passes -1, which user_select ignores.
            user_select(list, count - 1);
            break;
        default:
            break;
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(list, message, wparam, lparam);
}

} // namespace platform::controls
