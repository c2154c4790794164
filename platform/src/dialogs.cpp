#include "message_box.h"

#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/text.h"

#include <atomic>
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

// Constant-initialised, so a presenter installed by another library's static
// initialiser is never overwritten.
std::atomic<platform::MessageBoxPresenter> presenter{nullptr};

int show_box(const std::wstring& text, const std::wstring& caption, UINT type)
{
    const std::vector<platform::MessageBoxButton> buttons = platform::message_box_buttons(type);
    const int fallback = platform::message_box_default(type, buttons);
    platform::MessageBoxChooser chooser;
    {
        Chooser& c = chooser_state();
        std::lock_guard<std::mutex> guard(c.lock);
        chooser = c.chooser;
    }
    const platform::MessageBoxPresenter show = presenter.load();
    if (!chooser && show) {
        const int answer = show(text, caption, type);
        if (answer != -1)
            return answer;
    }
    const int answer = chooser ? chooser(text, caption, type) : fallback;
    platform::log_line("Message box \"" + platform::wide_to_utf8(caption) + "\": " + platform::wide_to_utf8(text));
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

std::vector<MessageBoxButton> message_box_buttons(UINT type)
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

int message_box_default(UINT type, const std::vector<MessageBoxButton>& buttons)
{
    size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    return buttons[index < buttons.size() ? index : 0].id;
}

void set_message_box_presenter(MessageBoxPresenter show)
{
    presenter.store(show);
}

MessageBoxChooser set_message_box_chooser(MessageBoxChooser chooser)
{
    Chooser& c = chooser_state();
    std::lock_guard<std::mutex> guard(c.lock);
    std::swap(c.chooser, chooser);
    return chooser;
}

} // namespace platform
