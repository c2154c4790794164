#pragma once
// The base of every panel a building's main screen frames (shops, schools,
// the duel, the newspaper, the home). The host binds the four callbacks
// right after it receives the panel and drives it through the operations
// below; a panel reaches its host only through the callbacks, each of which
// may be unset (a panel shown without a host), so every call tests it
// first. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

#include <string>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game::sun_vale {

class MainBuildingScreenControl;

class ButtonsBuildingScreenControl : public orvel::kiln::Control
{
public:
    ~ButtonsBuildingScreenControl() override;

    // The building served: its animation, title icon and title text.
    virtual const std::string& building_name() const = 0;
    // Where the host places the building animation.
    virtual const orvel::math::Point2<int>& back_anim_pos() const = 0;
    // Applied to the frame time of the building animation.
    virtual float back_anim_speed_k() const = 0;
    // True (and the point written) when the panel wants the host's exit and
    // back controls there; false leaves `out` untouched.
    virtual bool own_exit_button_pos(orvel::math::Point2<int>& out) const = 0;
    // The host starts sliding its controls out.
    virtual void on_hide() {}
    // The host is about to close the building screen; previews are undone.
    virtual void on_close() {}
    // Once, after the host built its own controls.
    virtual void set_main_screen(MainBuildingScreenControl* screen) { (void)screen; }
    // Every frame, behind the panel's controls; `offset` is the host's
    // slide offset (x, y).
    virtual void draw_background(Kiln::Graphics* graphics, const float* offset)
    {
        (void)graphics;
        (void)offset;
    }

    // The host's message line; an empty text clears it. Nothing without a
    // host.
    void show_message(const std::wstring& text) const;
    // Each asks the host when it is bound; nothing otherwise.
    void request_close() const;
    void request_go_sleep() const;
    void show_back_button(bool shown) const;

    boost::function<void()> close_callback;
    boost::function<void(const std::wstring&)> message_callback;
    boost::function<void()> go_sleep_callback;
    boost::function<void(bool)> back_button_callback;
};

} // namespace orvel::kiln_game::sun_vale
