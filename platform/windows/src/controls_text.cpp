// SendMessageA: the texts of the text-bearing messages converted between
// the ANSI code page and the wide texts that windows keep.

#include "controls_internal.h"
#include "window_state.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

using controls::Kind;

// A window for which with_control does not run the callback leaves match false, so it counts as no
// kind at all.
bool is_kind(HWND window, Kind kind)
{
    bool match = false;
    controls::with_control(window, [&](controls::Control& c) { match = c.kind == kind; });
    return match;
}

// The whole window text, as the window itself answers for it.
std::wstring window_text(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return std::wstring();
    // One unit more than the length, because WM_GETTEXT counts the terminating zero in the size it
    // is given.
    std::wstring text(size_t(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    // The text can change between the two messages, so the count actually copied decides the size.
    // The clamp also drops the terminator and turns a negative answer into an empty text.
    text.resize(size_t(std::clamp<LRESULT>(got, 0, length)));
    return text;
}

// An invalid index gives an empty string, the same as an empty line; send_narrow therefore asks
// for the length itself before calling this.
std::wstring list_line(HWND list, WPARAM index)
{
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length < 0)
        return std::wstring();
    std::wstring line(size_t(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
    line.resize(size_t(length));
    return line;
}

} // namespace

LRESULT send_narrow(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto wide_argument = [&]() { return controls::widen(reinterpret_cast<const char*>(lparam)); };
    switch (message) {
    case WM_SETTEXT: {
        const std::wstring text = wide_argument();
        return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lparam);
        if (!out || wparam == 0)
            return 0;
        const std::string text = controls::narrow(window_text(window));
        // The size includes the terminator: "Hello" with wparam 4 gives n = min(5, 3) = 3, so
        // "Hel" and a zero are written and 3 is returned.
        const size_t n = std::min(text.size(), size_t(wparam) - 1);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        // The length is counted in bytes after conversion, which can differ from the number of
        // wide units.
        return LRESULT(controls::narrow(window_text(window)).size());
    case EM_REPLACESEL:
        if (is_kind(window, Kind::edit)) {
            const std::wstring text = wide_argument();
            return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_FINDSTRINGEXACT:
        // Only a list gets its lparam converted; for other windows it need not be a string and is
        // passed on untouched.
        if (is_kind(window, Kind::list)) {
            const std::wstring text = wide_argument();
            return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        break;
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        if (is_kind(window, Kind::list)) {
            if (SendMessageW(window, LB_GETTEXTLEN, wparam, 0) < 0)
                return LB_ERR;
            const std::string line = controls::narrow(list_line(window, wparam));
            // No buffer size comes with LB_GETTEXT: the caller must provide the LB_GETTEXTLEN
            // result plus one byte. Without a buffer only the length is returned.
            if (message == LB_GETTEXT && lparam) {
                auto* out = reinterpret_cast<char*>(lparam);
                std::memcpy(out, line.data(), line.size());
                out[line.size()] = 0;
            }
            return LRESULT(line.size());
        }
        break;
    default:
        break;
    }
    return SendMessageW(window, message, wparam, lparam);
}

} // namespace platform
