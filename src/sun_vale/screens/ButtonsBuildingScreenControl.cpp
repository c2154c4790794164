#include "sun_vale/screens/ButtonsBuildingScreenControl.h"

namespace orvel::kiln_game::sun_vale {

ButtonsBuildingScreenControl::~ButtonsBuildingScreenControl()
{
    // The last declared first, so a callback bound to the host goes before
    // anything it might reach.
    back_button_callback.clear();
    go_sleep_callback.clear();
    message_callback.clear();
    close_callback.clear();
}

void ButtonsBuildingScreenControl::show_message(const std::wstring& text) const
{
    if (message_callback)
        message_callback(std::wstring(text));
}

void ButtonsBuildingScreenControl::request_close() const
{
    if (close_callback)
        close_callback();
}

void ButtonsBuildingScreenControl::request_go_sleep() const
{
    if (go_sleep_callback)
        go_sleep_callback();
}

void ButtonsBuildingScreenControl::show_back_button(bool shown) const
{
    if (back_button_callback)
        back_button_callback(shown);
}

} // namespace orvel::kiln_game::sun_vale
