#include "message_box.h"
#include "window_state.h"

#include "win/controls.h"
#include "win/dialog_box.h"
#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/text.h"
#include "win/window.h"
#include "win/window_geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The box's layout in dialog units (4 across and 8 down to a character).
constexpr int margin = 7;
constexpr int line_height = 10;
constexpr int button_width = 50;
constexpr int button_height = 14;
constexpr std::size_t wrap_at = 72; // characters of a line

// The text cut into lines at its line feeds and, past `wrap_at`
// characters, at the last space before.
std::vector<std::wstring> wrapped_lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        while (line.size() > wrap_at) {
            std::size_t cut = line.rfind(L' ', wrap_at);
            if (cut == std::wstring::npos || cut == 0)
                cut = wrap_at;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut == wrap_at && line[cut] != L' ' ? cut : cut + 1);
        }
        lines.push_back(line);
        if (end == std::wstring::npos)
            return lines;
        start = end + 1;
    }
}

// A dialog template written word by word, items on four-byte boundaries.
class TemplateWriter
{
public:
    void word(std::uint16_t value) { words_.push_back(value); }
    void dword(std::uint32_t value)
    {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void text(const std::wstring& value)
    {
        for (wchar_t c : value)
            word(static_cast<std::uint16_t>(c));
        word(0);
    }
    void align()
    {
        if (words_.size() % 2)
            word(0);
    }
    void item(DWORD style, int x, int y, int cx, int cy, int id, WORD class_atom, const std::wstring& title)
    {
        align();
        dword(style);
        dword(0);
        for (int v : {x, y, cx, cy})
            word(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        word(static_cast<std::uint16_t>(id));
        word(0xFFFF);
        word(class_atom);
        text(title);
        word(0); // no creation data
    }
    const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
    std::size_t size() const { return words_.size() * sizeof(std::uint16_t); }

private:
    std::vector<std::uint16_t> words_;
};

struct BoxAnswers
{
    std::vector<MessageBoxButton> buttons;
    std::wstring text;
    std::wstring caption;
};

INT_PTR CALLBACK box_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
        // In the middle of the work area, as the system's boxes stand.
        RECT outer{};
        RECT work{};
        if (GetWindowRect(dialog, &outer) && SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            SetWindowPos(dialog, nullptr, (work.left + work.right - (outer.right - outer.left)) / 2,
                         (work.top + work.bottom - (outer.bottom - outer.top)) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Logged as a headless box is, once it stands before the user: a
        // terminal, a support request or a watching test learns what it said.
        if (const auto* shown = reinterpret_cast<const BoxAnswers*>(lparam))
            log_line("Message box \"" + wide_to_utf8(shown->caption) + "\": " + wide_to_utf8(shown->text));
        return TRUE;
    }
    const auto* answers = reinterpret_cast<const BoxAnswers*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!answers)
        return FALSE;
    int asked = 0;
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED)
        asked = LOWORD(wparam);
    else if (message == WM_CLOSE)
        asked = IDCANCEL;
    else
        return FALSE;
    for (const MessageBoxButton& button : answers->buttons)
        if (button.id == asked) {
            EndDialog(dialog, asked);
            return TRUE;
        }
    // Escape or the close box: Cancel when the box has it, its one button
    // when it has one, else nothing (a question must be answered).
    if (asked == IDCANCEL && answers->buttons.size() == 1)
        EndDialog(dialog, answers->buttons.front().id);
    return TRUE;
}

// The box as a dialog of the platform's own controls: the text above a row
// of buttons, the default one marked; -1 when it could not be made.
int present_message_dialog(const std::wstring& text, const std::wstring& caption, UINT type)
{
    BoxAnswers answers{message_box_buttons(type), text, caption};
    const int fallback = message_box_default(type, answers.buttons);
    const std::vector<std::wstring> lines = wrapped_lines(text);
    std::size_t longest = 0;
    for (const std::wstring& line : lines)
        longest = std::max(longest, line.size());
    const int count = static_cast<int>(answers.buttons.size());
    const int row = count * button_width + (count - 1) * 4;
    // A character is about 4.5 units across in the dialog face.
    const int width = std::max({160, static_cast<int>(longest) * 9 / 2 + 2 * margin, row + 2 * margin});
    const int text_height = static_cast<int>(lines.size()) * line_height;
    const int height = margin + text_height + margin + button_height + margin;
    std::wstring joined;
    for (const std::wstring& line : lines)
        joined += (joined.empty() ? L"" : L"\n") + line;

    TemplateWriter writer;
    writer.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    writer.dword(0);
    writer.word(static_cast<std::uint16_t>(1 + count));
    for (int v : {0, 0, width, height})
        writer.word(static_cast<std::uint16_t>(v));
    writer.word(0); // no menu
    writer.word(0); // the dialog class
    writer.text(caption);
    writer.word(8);
    writer.text(L"MS Shell Dlg");
    writer.item(WS_VISIBLE | SS_LEFT, margin, margin, width - 2 * margin, text_height, -1, DIALOG_CLASS_STATIC,
                joined);
    int x = width - margin - row;
    for (const MessageBoxButton& button : answers.buttons) {
        const DWORD kind = button.id == fallback ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        std::wstring title;
        for (const char* c = button.text; *c; ++c)
            title += static_cast<wchar_t>(*c);
        writer.item(WS_VISIBLE | WS_TABSTOP | kind, x, height - margin - button_height, button_width, button_height,
                    button.id, DIALOG_CLASS_BUTTON, title);
        x += button_width + 4;
    }
    const INT_PTR answer = DialogBoxIndirectParamW(nullptr, writer.data(), nullptr, box_procedure,
                                                   reinterpret_cast<LPARAM>(&answers), writer.size());
    if (answer == -1)
        return -1;
    for (const MessageBoxButton& button : answers.buttons)
        if (button.id == answer)
            return button.id;
    // Ended without a button (the program is quitting): the default.
    return fallback;
}

} // namespace

int present_message_box(const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (video_is_headless())
        return -1;
    // Our own dialog first: it needs nothing but the display, where the
    // system's box wants a dialog helper program or the X server's fonts.
    if (const int answer = present_message_dialog(text, caption, type); answer != -1)
        return answer;
    const std::vector<MessageBoxButton> buttons = message_box_buttons(type);
    const int fallback = message_box_default(type, buttons);
    std::string utf8_text = wide_to_utf8(text), utf8_caption = wide_to_utf8(caption);
    std::vector<SDL_MessageBoxButtonData> data;
    bool has_cancel = false;
    for (const MessageBoxButton& b : buttons) {
        Uint32 flags = 0;
        if (b.id == fallback)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.id == IDCANCEL) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            has_cancel = true;
        }
        data.push_back(SDL_MessageBoxButtonData{flags, b.id, b.text});
    }
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        icon = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        icon = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box{
        icon,        nullptr, utf8_caption.c_str(), utf8_text.c_str(), static_cast<int>(data.size()),
        data.data(), nullptr};
    int answer = -1;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
        return -1;
    if (answer < 0) // closed without a button
        return has_cancel ? IDCANCEL : fallback;
    return answer;
}

} // namespace platform
