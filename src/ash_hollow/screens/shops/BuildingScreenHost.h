#pragma once
// What the scroll window and its tab pages ask of the building screen that
// owns them. The building screen implements it; the pages reach it through
// their window (ScrollTabControl::host), which answers null while a page
// has no window or the window no owner, so the pages' requests then do
// nothing. Main thread only.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::ash_hollow {

class ScrollTabControl;
class TooltipContentControl;

class BuildingScreenHost
{
public:
    virtual ~BuildingScreenHost() = default;

    // The floating message; an empty text hides it.
    virtual void show_message(const std::wstring& text) = 0;
    virtual void show_message_path(const std::string& path) = 0;
    virtual void show_no_money_help() = 0;
    // Shows the content in the information tooltip near the anchor and
    // answers the tooltip's screen rectangle; empty content removes it.
    virtual orvel::math::Box2<int> set_tooltip_info(const boost::shared_ptr<TooltipContentControl>& content,
                                                    const orvel::math::Point2<int>& anchor) = 0;
    // An empty control closes the help popup.
    virtual void show_help_popup(const boost::shared_ptr<orvel::kiln::Control>& popup) = 0;
    virtual void play_activity_animation(const std::string& name, bool slowdown,
                                         const boost::function<void()>& done) = 0;
    virtual void add_tab(const std::string& name, const boost::shared_ptr<ScrollTabControl>& tab,
                         bool select) = 0;
    virtual void close_building_screen() = 0;
    // Called by the window after it switched to the tab.
    virtual void on_tab_selected(const std::string& name) = 0;
    virtual void show_go_sleep_button() = 0;
};

} // namespace orvel::kiln_game::ash_hollow
