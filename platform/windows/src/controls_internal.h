#pragma once
// The state behind the predefined controls, shared by their sources. The
// controls' lock is never held while a window procedure runs or while the
// windows' lock is taken, so it nests inside nothing.

#include "win/controls.h"
#include "win/messages.h"
#include "win/window.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::controls {

enum class Kind
{
    button,
    edit,
    list,
    label,
};

struct Control
{
    Kind kind = Kind::label;
    HFONT font = nullptr;
    bool pushed = false;   // a button shown pressed
    bool tracking = false; // the left button went down in the control and is held
    // Edit: the selection runs from the anchor to the caret.
    int anchor = 0;
    int caret = 0;
    int limit = 30000;
    bool modified = false;
    int first_line = 0;
    int scroll_x = 0;
    // List box.
    std::vector<std::wstring> lines;
    std::vector<LPARAM> data;
    int selection = LB_ERR;
    int top = 0;
    int extent = 0;
};

struct Controls
{
    std::mutex lock;
    std::map<HWND, Control> map;
};

Controls& controls();
// Bumped by every change a control may show; the painter compares it.
std::atomic<unsigned>& generation();
inline void changed()
{
    generation().fetch_add(1, std::memory_order_relaxed);
}

// Runs f(Control&) under the lock; false when the window is no control.
template <class F> bool with_control(HWND window, F f)
{
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.map.find(window);
    if (it == c.map.end())
        return false;
    f(it->second);
    return true;
}

std::wstring text_of(HWND window);
// Stores the window text without the control hearing of it.
void store_text(HWND window, const std::wstring& text);
DWORD style_of(HWND window);
void set_style(HWND window, DWORD style);
// WM_COMMAND to the parent: the control's id and the code, the control as lParam.
void notify(HWND control, WORD code);
// The lines of a list box, or the text of a control, in the narrow code page.
std::string narrow(const std::wstring& text);
std::wstring widen(const char* text);

// Text measurement with the control's font (controls_paint.cpp): the cell
// height and the advance of a run of characters.
int line_height(HFONT font);
int text_width(HFONT font, const wchar_t* text, size_t count);
int list_item_height(HFONT font);

// An edit's text broken into lines: `start` and `length` (line ends
// excluded) into the text; multi-line edits without ES_AUTOHSCROLL wrap
// words at `width` pixels.
struct TextLine
{
    size_t start = 0;
    size_t length = 0;
};
std::vector<TextLine> layout_edit(const std::wstring& text, DWORD style, HFONT font, int width);
// The width an edit lays its text out in: the client width less margins
// and the scroll bar.
int edit_text_width(HWND edit, DWORD style);

LRESULT CALLBACK button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK edit_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// What every control does with the messages common to them (creation,
// fonts, focus, destruction); true when the message was used up.
bool common_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Kind kind, LRESULT& result);

constexpr int kEditMargin = 2;
constexpr int kScrollBarWidth = 17;

} // namespace platform::controls
