#include "window_state.h"

#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/text.h"

#include <SDL.h>

#include <mutex>
#include <vector>

namespace {

struct Chooser
{
    std::mutex lock;
    platform::MessageBoxChooser chooser;
};

Chooser& chooser_state()
{
    static Chooser* c = new Chooser;
    return *c;
}

struct Button
{
    int id;
    const char* text;
};

std::vector<Button> buttons_of(UINT type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

int default_button(UINT type, const std::vector<Button>& buttons)
{
    size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    return buttons[index < buttons.size() ? index : 0].id;
}

int show_box(const std::wstring& text, const std::wstring& caption, UINT type)
{
    std::vector<Button> buttons = buttons_of(type);
    int fallback = default_button(type, buttons);
    platform::MessageBoxChooser chooser;
    {
        Chooser& c = chooser_state();
        std::lock_guard<std::mutex> guard(c.lock);
        chooser = c.chooser;
    }
    if (chooser || platform::video_is_headless()) {
        int answer = chooser ? chooser(text, caption, type) : fallback;
        platform::log_line("Message box \"" + platform::wide_to_utf8(caption) +
                           "\": " + platform::wide_to_utf8(text));
        return answer;
    }
    std::string utf8_text = platform::wide_to_utf8(text), utf8_caption = platform::wide_to_utf8(caption);
    std::vector<SDL_MessageBoxButtonData> data;
    bool has_cancel = false;
    for (const Button& b : buttons) {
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
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        platform::log_line("Message box \"" + utf8_caption + "\": " + utf8_text);
        return fallback;
    }
    if (answer < 0) // closed without a button
        return has_cancel ? IDCANCEL : fallback;
    return answer;
}

std::wstring widen(LPCSTR text)
{
    return text ? platform::utf8_to_wide(platform::ansi_to_utf8(text)) : std::wstring();
}

} // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return show_box(text ? text : L"", caption ? caption : L"Error", type);
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    return show_box(widen(text), caption ? widen(caption) : L"Error", type);
}

namespace platform {

MessageBoxChooser set_message_box_chooser(MessageBoxChooser chooser)
{
    Chooser& c = chooser_state();
    std::lock_guard<std::mutex> guard(c.lock);
    std::swap(c.chooser, chooser);
    return chooser;
}

} // namespace platform
