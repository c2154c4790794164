/*
 * Gives a page its default behaviour and passes its requests on to the building screen. The
 * helpers look the screen up through host() at each call and keep no pointer of their own, so a
 * request made before the page has a window is dropped.
 */
#include "ash_hollow/screens/shops/ScrollTabControl.h"

#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollControl.h"

namespace orvel::kiln_game::ash_hollow {

ScrollTabControl::~ScrollTabControl() = default;

void ScrollTabControl::on_opened() {}

bool ScrollTabControl::uses_scroll_bar()
{
    return true;
}

BuildingScreenHost* ScrollTabControl::host() const
{
    return scroll_control ? scroll_control->owner() : nullptr;
}

void ScrollTabControl::show_go_sleep_button()
{
    if (auto* screen = host())
        screen->show_go_sleep_button();
}

void ScrollTabControl::show_message(const std::wstring& text)
{
    if (auto* screen = host())
        screen->show_message(text);
}

void ScrollTabControl::show_message_path(const std::string& path)
{
    if (auto* screen = host())
        screen->show_message_path(path);
}

} // namespace orvel::kiln_game::ash_hollow
