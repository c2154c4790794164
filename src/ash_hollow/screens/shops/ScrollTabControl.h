#pragma once
// A page of the paper-scroll window. The window sets scroll_control when it
// registers the page and read_only for all its pages; it calls on_opened
// each time it shows the page and shows its scroll bar only for pages whose
// uses_scroll_bar answers true. Requests to the building screen go through
// host(), null until the page has a window with an owner; the helpers below
// then do nothing. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <string>

namespace orvel::kiln_game::ash_hollow {

class BuildingScreenHost;
class ScrollControl;

class ScrollTabControl : public orvel::kiln::Control
{
public:
    ScrollTabControl() = default;
    ~ScrollTabControl() override;

    virtual void on_opened();
    virtual bool uses_scroll_bar();

    BuildingScreenHost* host() const;
    void show_go_sleep_button();
    void show_message(const std::wstring& text);
    void show_message_path(const std::string& path);

    ScrollControl* scroll_control = nullptr;
    bool read_only = false;
};

} // namespace orvel::kiln_game::ash_hollow
