// The "EDIT" control: single- and multi-line text with a selection, a
// caret, a length limit, read-only mode and a vertical scroll position.

#include "controls_internal.h"

#include "win/input.h"
#include "win/window.h"

#include <algorithm>

namespace platform::controls {

// Turns window messages into changes of an edit's text, selection and scroll position. The text
// lives in the window, while anchor, caret, limit and scroll position live in the shared Control
// record, so handlers start from a snapshot that joins the two and breaks the text into lines.
// Typing and deleting go through replace_selection, which rewrites the text; arrow keys and clicks
// in the text go through move_caret, which changes the selection alone. Both finish in
// scroll_to_caret, which also bumps the generation the painter compares. The painter calls
// layout_edit too, so hit testing and drawing agree on where lines break.
std::vector<TextLine> layout_edit(const std::wstring& text, DWORD style, HFONT font, int width)
{
    std::vector<TextLine> lines;
    // The whole text is one line here, line breaks included. Even an empty text yields one line,
    // which lets callers index the result without a check.
    if (!(style & ES_MULTILINE)) {
        lines.push_back(TextLine{0, text.size()});
        return lines;
    }
    // A width of zero or less turns wrapping off, so a control too narrow for text still gets one
    // line per line break.
    const bool wrap = !(style & ES_AUTOHSCROLL) && width > 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L'\n', start);
        size_t stop = end == std::wstring::npos ? text.size() : end;
        // "ab\r\ncd" gives {0,2} and then {4,2}: the CR and LF belong to no line. The test stop >
        // start keeps an empty first line from reading before the text.
        size_t content = stop > start && text[stop - 1] == L'\r' ? stop - 1 : stop;
        // Words wrap at the width; a word longer than a line breaks where it must.
        size_t from = start;
        // With room for five equal characters, "one two" stops at offset 5, goes back to the space
        // at 3 and cuts at 4, giving {0,4} and {4,3}. The space stays on the upper line, so a
        // wrapped line ends exactly where the next one starts; line_of relies on that.
        while (wrap && from < content) {
            int used = 0;
            size_t at = from, last_space = std::wstring::npos;
            while (at < content) {
                int w = text_width(font, &text[at], 1);
                // The first character is taken even when it is wider than the line. Each cut
                // therefore moves forward by at least one character and the loop ends.
                if (used + w > width && at > from)
                    break;
                used += w;
                if (text[at] == L' ')
                    last_space = at;
                ++at;
            }
            if (at >= content)
                break;
            size_t cut = last_space != std::wstring::npos && last_space >= from ? last_space + 1 : at;
            lines.push_back(TextLine{from, cut - from});
            from = cut;
        }
        // Adds what is left of the paragraph, which may be empty: a text ending in a line break
        // gets a last line of length 0 for the caret to stand on.
        lines.push_back(TextLine{from, content - from});
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return lines;
}

int edit_text_width(HWND edit, DWORD style)
{
    RECT r{};
    GetClientRect(edit, &r);
    // A client area 200 wide with a scroll bar leaves 200 - 4 - 17 = 179. The painter computes the
    // same width from its own rectangle, so the two formulas must change together.
    return std::max<int>(0, r.right - 2 * kEditMargin - ((style & WS_VSCROLL) ? kScrollBarWidth : 0));
}

namespace {

// A copy of what a handler needs, so measuring and notifying run without the controls' lock. It
// does not follow later changes; after changing the text or caret, take a new one.
struct Snapshot
{
    std::wstring text;
    DWORD style = 0;
    Control state;
    std::vector<TextLine> lines;
};

Snapshot snapshot(HWND edit)
{
    Snapshot s;
    s.text = text_of(edit);
    s.style = style_of(edit);
    // Text set from another thread reaches the window without the control
    // hearing of it: the selection is kept within the text.
    const int length = int(s.text.size());
    // The stored record is corrected along with the copy, so handlers that read it without a
    // snapshot see the corrected offsets as well.
    with_control(edit, [&](Control& c) {
        c.anchor = std::clamp(c.anchor, 0, length);
        c.caret = std::clamp(c.caret, 0, length);
        s.state = c;
    });
    // Done after the lock is released, because the layout asks the window for its rectangle and
    // measures text under the font cache's lock.
    s.lines = layout_edit(s.text, s.style, s.state.font, edit_text_width(edit, s.style));
    return s;
}

size_t line_of(const std::vector<TextLine>& lines, int caret)
{
    const size_t at = size_t(std::max(caret, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t end = lines[i].start + lines[i].length;
        if (at < end || (at == end && !(i + 1 < lines.size() && lines[i + 1].start == end)))
            return i;
        if (at < lines[i].start)
            return i;
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

int visible_lines(HWND edit, HFONT font)
{
    RECT r{};
    GetClientRect(edit, &r);
    // Counts whole lines, and at least one, so that a page step moves even in a very low control.
    return std::max(1, int(r.bottom) / std::max(1, line_height(font)));
}

// The character position nearest to x (pixels from the line's text start).
int index_in_line(const std::wstring& text, const TextLine& line, HFONT font, int x)
{
    int used = 0;
    for (size_t i = 0; i < line.length; ++i) {
        int w = text_width(font, &text[line.start + i], 1);
        // The middle of a character decides the side: with characters 10 wide, x = 14 gives offset
        // 1 and x = 15 gives offset 2. An x beyond the last character gives the line's end.
        if (x < used + w / 2)
            return int(line.start + i);
        used += w;
    }
    return int(line.start + line.length);
}

// Keeps the caret within the shown lines (multi-line) or the shown width.
void scroll_to_caret(HWND edit)
{
    Snapshot s = snapshot(edit);
    const int visible = visible_lines(edit, s.state.font);
    const size_t line = line_of(s.lines, s.state.caret);
    const TextLine& l = s.lines[line];
    // The caret can lie before the line's start when it stands between CR and LF. Taking the
    // smaller offset makes the count 0 there instead of letting the unsigned subtraction wrap
    // around.
    const int caret_x =
        text_width(s.state.font, s.text.data() + l.start, size_t(s.state.caret) - std::min<size_t>(l.start, size_t(s.state.caret)));
    const int width = edit_text_width(edit, s.style);
    with_control(edit, [&](Control& c) {
        if (s.style & ES_MULTILINE) {
            if (int(line) < c.first_line)
                c.first_line = int(line);
            else if (int(line) >= c.first_line + visible)
                c.first_line = int(line) - visible + 1;
        }
        if (caret_x - c.scroll_x > width)
            c.scroll_x = caret_x - width;
        if (caret_x < c.scroll_x)
            c.scroll_x = caret_x;
    });
    // Called even when nothing scrolled, because move_caret and replace_selection rely on it to
    // get the new caret and selection painted.
    changed();
}

// Replaces the selection with `insert`, cut to the length limit; false when
// nothing could be inserted of a non-empty text.
bool replace_selection(HWND edit, std::wstring insert)
{
    Snapshot s = snapshot(edit);
    const size_t from = size_t(std::min(s.state.anchor, s.state.caret));
    const size_t to = size_t(std::max(s.state.anchor, s.state.caret));
    // The limit counts what remains outside the selection. With limit 10, 9 characters and 3 of
    // them selected, 6 are kept and 4 may be inserted. WM_SETTEXT does not apply the limit, so the
    // text may already exceed it; the comparison below then gives a room of 0.
    const size_t kept = s.text.size() - (to - from);
    const size_t room = size_t(s.state.limit) > kept ? size_t(s.state.limit) - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(room);
        cut = true;
    }
    // Nothing fits and nothing is selected, so text and modified flag stay as they are. An empty
    // insert is not cut, which lets deletions through at the limit.
    if (cut && insert.empty() && from == to) {
        notify(edit, EN_MAXTEXT);
        return false;
    }
    std::wstring text = s.text.substr(0, from) + insert + s.text.substr(to);
    // WM_SETTEXT would reset caret, scroll position and modified flag, so the text is stored
    // without it.
    store_text(edit, text);
    with_control(edit, [&](Control& c) {
        c.anchor = c.caret = int(from + insert.size());
        c.modified = true;
    });
    scroll_to_caret(edit);
    // Sent once text and caret agree and the lock is free, since the parent may query this edit
    // from its handler.
    notify(edit, EN_CHANGE);
    if (cut)
        notify(edit, EN_MAXTEXT);
    return true;
}

// Without extend the anchor follows and the selection collapses; with it the anchor stays as the
// fixed end. The offset is clamped to the text by the snapshot taken in scroll_to_caret.
void move_caret(HWND edit, int caret, bool extend)
{
    with_control(edit, [&](Control& c) {
        c.caret = caret;
        if (!extend)
            c.anchor = caret;
    });
    scroll_to_caret(edit);
}

// A caret step over a line end (CR LF) takes both characters.
int step(const std::wstring& text, int caret, int direction)
{
    if (direction < 0) {
        if (caret <= 0)
            return 0;
        // In "a\r\nb" a step back from 3 lands on 1, and a step forward from 1 lands on 3.
        if (caret >= 2 && text[size_t(caret) - 1] == L'\n' && text[size_t(caret) - 2] == L'\r')
            return caret - 2;
        return caret - 1;
    }
    if (caret >= int(text.size()))
        return int(text.size());
    if (text[size_t(caret)] == L'\r' && size_t(caret) + 1 < text.size() && text[size_t(caret) + 1] == L'\n')
        return caret + 2;
    return caret + 1;
}

void key_down(HWND edit, WPARAM key)
{
    Snapshot s = snapshot(edit);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const int caret = s.state.caret;
    const size_t line = line_of(s.lines, caret);
    const TextLine& l = s.lines[line];
    // Moves by pixels, not by character count: the caret's x is measured in its own line and
    // matched to the nearest position in the target line. Targets outside the text are clamped, so
    // Up on the first line stays there.
    auto to_line = [&](long target) {
        target = std::clamp<long>(target, 0, long(s.lines.size()) - 1);
        // A caret set between CR and LF lies before its line's start.
        const size_t into = size_t(caret) - std::min(l.start, size_t(caret));
        const int x = text_width(s.state.font, s.text.data() + l.start, into);
        return index_in_line(s.text, s.lines[size_t(target)], s.state.font, x);
    };
    switch (key) {
    case VK_LEFT:
        move_caret(edit, step(s.text, caret, -1), shift);
        break;
    case VK_RIGHT:
        move_caret(edit, step(s.text, caret, 1), shift);
        break;
    case VK_HOME:
        move_caret(edit, GetKeyState(VK_CONTROL) < 0 ? 0 : int(l.start), shift);
        break;
    case VK_END:
        move_caret(edit, GetKeyState(VK_CONTROL) < 0 ? int(s.text.size()) : int(l.start + l.length), shift);
        break;
    case VK_UP:
    case VK_DOWN:
        if (s.style & ES_MULTILINE)
            move_caret(edit, to_line(long(line) + (key == VK_UP ? -1 : 1)), shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (s.style & ES_MULTILINE) {
            const int page = visible_lines(edit, s.state.font);
            move_caret(edit, to_line(long(line) + (key == VK_PRIOR ? -page : page)), shift);
        }
        break;
    case VK_DELETE:
        if (s.style & ES_READONLY)
            break;
        // With no selection, the next character is selected first and then removed by the common
        // path. Using step makes a CR LF go as one.
        if (s.state.anchor == caret)
            with_control(edit, [&](Control& c) { c.anchor = step(s.text, caret, 1); });
        replace_selection(edit, L"");
        break;
    default:
        break;
    }
}

void character(HWND edit, wchar_t c)
{
    const DWORD style = style_of(edit);
    // Handled before the read-only test, so the text of a read-only edit can still be selected.
    if (c == 1) { // Ctrl+A
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    if (style & ES_READONLY)
        return;
    if (c == L'\b') {
        Snapshot s = snapshot(edit);
        if (s.state.anchor == s.state.caret)
            with_control(edit, [&](Control& ctl) { ctl.anchor = step(s.text, s.state.caret, -1); });
        replace_selection(edit, L"");
        return;
    }
    if (c == L'\r') {
        if (style & ES_MULTILINE)
            replace_selection(edit, L"\r\n");
        return;
    }
    // Drops the remaining control characters, which includes tab and the codes that Ctrl with a
    // letter produces.
    if (c < 0x20 || c == 0x7F)
        return;
    // Filters typed characters alone; EM_REPLACESEL goes straight to replace_selection and may
    // insert anything.
    if ((style & ES_NUMBER) && (c < L'0' || c > L'9'))
        return;
    replace_selection(edit, std::wstring(1, c));
}

// The caret position under a client point.
int index_at(HWND edit, POINT p)
{
    Snapshot s = snapshot(edit);
    const int height = std::max(1, line_height(s.state.font));
    // A point above the client area counts as one line up. Plain division would round -5 / 13 to
    // 0, and dragging upwards would not scroll.
    long line = (s.style & ES_MULTILINE) ? s.state.first_line + (p.y < 0 ? -1 : p.y / height) : 0;
    line = std::clamp<long>(line, 0, long(s.lines.size()) - 1);
    return index_in_line(s.text, s.lines[size_t(line)], s.state.font, p.x - kEditMargin + s.state.scroll_x);
}

void scroll_lines(HWND edit, int lines)
{
    Snapshot s = snapshot(edit);
    with_control(edit, [&](Control& c) {
        // The sum is made in long long because EM_LINESCROLL passes a count chosen by the caller.
        // Scrolling may go on until the last line is at the top, and the caret stays where it is.
        const long long last = std::max<long long>(0, static_cast<long long>(s.lines.size()) - 1);
        c.first_line = int(std::clamp<long long>(static_cast<long long>(c.first_line) + lines, 0, last));
    });
    changed();
}

} // namespace

LRESULT CALLBACK edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (common_message(edit, message, wparam, lparam, Kind::edit, result))
        return result;
    switch (message) {
    case WM_SETTEXT:
        // The default procedure deals with the text first; then the record starts afresh, as old
        // offsets mean nothing in the new text.
        DefWindowProcW(edit, message, wparam, lparam);
        with_control(edit, [&](Control& c) {
            c.anchor = c.caret = 0;
            c.first_line = c.scroll_x = 0;
            c.modified = false;
        });
        changed();
        notify(edit, EN_CHANGE);
        return TRUE;
    case WM_SETFOCUS:
        notify(edit, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notify(edit, EN_KILLFOCUS);
        return 0;
    // 0 and -1 select everything, and a negative start collapses the selection at the caret. In a
    // text of 5 characters, 2 and 100 give anchor 2 and caret 5. A start beyond the end is kept,
    // so the caret may be the lower one.
    case EM_SETSEL: {
        const int length = int(text_of(edit).size());
        const long start = long(INT_PTR(wparam)), end = long(lparam);
        with_control(edit, [&](Control& c) {
            if (start < 0) {
                c.anchor = c.caret;
                return;
            }
            c.anchor = int(std::min<long>(start, length));
            c.caret = end < 0 ? length : int(std::min<long>(end, length));
        });
        scroll_to_caret(edit);
        return 0;
    }
    case EM_GETSEL: {
        int from = 0, to = 0;
        with_control(edit, [&](Control& c) {
            from = std::min(c.anchor, c.caret);
            to = std::max(c.anchor, c.caret);
        });
        if (wparam)
            *reinterpret_cast<DWORD*>(wparam) = DWORD(from);
        if (lparam)
            *reinterpret_cast<DWORD*>(lparam) = DWORD(to);
        // The packed result has 16 bits for each offset. Beyond 65535 it is -1, and the caller
        // must use the pointers, which get the full values.
        return from > 0xFFFF || to > 0xFFFF ? -1 : MAKELONG(from, to);
    }
    case EM_REPLACESEL:
        replace_selection(edit, lparam ? reinterpret_cast<LPCWSTR>(lparam) : L"");
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, and larger requests are cut to it so that it fits an
        // int. Text already present is not shortened.
        with_control(edit, [&](Control& c) { c.limit = wparam ? int(std::min<WPARAM>(wparam, 0x7FFFFFFE)) : 0x7FFFFFFE; });
        return 0;
    case EM_GETLIMITTEXT:
        with_control(edit, [&](Control& c) { result = c.limit; });
        return result;
    case EM_SETREADONLY:
        set_style(edit, wparam ? (style_of(edit) | ES_READONLY) : (style_of(edit) & ~DWORD(ES_READONLY)));
        return TRUE;
    case EM_GETMODIFY:
        with_control(edit, [&](Control& c) { result = c.modified ? TRUE : FALSE; });
        return result;
    case EM_SETMODIFY:
        with_control(edit, [&](Control& c) { c.modified = wparam != 0; });
        return 0;
    case EM_GETLINECOUNT:
        return LRESULT(snapshot(edit).lines.size());
    case EM_GETFIRSTVISIBLELINE:
        with_control(edit, [&](Control& c) { result = c.first_line; });
        return result;
    case EM_LINESCROLL:
        if (style_of(edit) & ES_MULTILINE)
            scroll_lines(edit, int(lparam));
        return TRUE;
    case EM_SCROLLCARET:
        scroll_to_caret(edit);
        return TRUE;
    case WM_CHAR:
        character(edit, wchar_t(wparam));
        return 0;
    case WM_KEYDOWN:
        key_down(edit, wparam);
        return 0;
    case WM_MOUSEWHEEL:
        // One notch forward, a delta of 120, scrolls three lines up. Multiplying before dividing
        // lets part of a notch count: a delta of 40 gives one line.
        if (style_of(edit) & ES_MULTILINE)
            scroll_lines(edit, -3 * GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(edit);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        const DWORD style = style_of(edit);
        RECT r{};
        GetClientRect(edit, &r);
        // Returns before tracking starts, so a press on the scroll bar does not begin a selection.
        if ((style & WS_VSCROLL) && p.x >= r.right - kScrollBarWidth) {
            // The scroll bar: a page up above the middle, a page down below it.
            HFONT font = nullptr;
            with_control(edit, [&](Control& c) { font = c.font; });
            const int page = visible_lines(edit, font);
            scroll_lines(edit, p.y < r.bottom / 2 ? -page : page);
            return 0;
        }
        const bool extend = GetKeyState(VK_SHIFT) < 0;
        move_caret(edit, index_at(edit, p), extend);
        with_control(edit, [&](Control& c) { c.tracking = true; });
        // The capture brings mouse moves from outside the control here too, so a drag can go past
        // its edges.
        SetCapture(edit);
        return 0;
    }
    case WM_MOUSEMOVE: {
        bool tracking = false;
        with_control(edit, [&](Control& c) { tracking = c.tracking; });
        // The anchor set by the press stays, and the selection grows or shrinks with the pointer.
        if (tracking)
            move_caret(edit, index_at(edit, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}), true);
        return 0;
    }
    case WM_LBUTTONUP:
        with_control(edit, [&](Control& c) { c.tracking = false; });
        if (GetCapture() == edit)
            ReleaseCapture();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(edit, message, wparam, lparam);
}

} // namespace platform::controls
