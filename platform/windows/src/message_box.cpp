#include "message_box.h"
#include "window_state.h"

#include "win/dialogs.h"
#include "win/text.h"

#include <SDL.h>

#include <vector>

namespace platform {

int present_message_box(const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (video_is_headless())
        return -1;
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
