#pragma once
// orvel::kiln::InactiveScreenDrawer: a control a screen control may make
// for its screen, drawn right in front of the screen's root control, that
// shows something over the screen while it is covered.
// InactiveScreenDrawer_BlackAndWhite shows a grey snapshot of the screen
// that fades in (from alpha 0 to 255 in "alpha_inc_time" seconds) while the
// screen is shown but not the top screen. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln {

class BasicScreen;

class InactiveScreenDrawer : public Control
{
public:
    // Joins the widget manager of the screen's control, in front of it.
    explicit InactiveScreenDrawer(BasicScreen* screen);

    BasicScreen* screen() const { return screen_; }

private:
    BasicScreen* screen_;
};

class InactiveScreenDrawer_BlackAndWhite : public InactiveScreenDrawer
{
public:
    // element: the skin element holding "alpha_inc_time".
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, const std::string& element);
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, float alpha_increase_time);

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    float alpha() const { return alpha_; }
    const boost::shared_ptr<Kiln::MemoryImage>& grey_image() const { return grey_; }

private:
    boost::shared_ptr<Kiln::MemoryImage> grey_;
    float alpha_ = 0.0f;
    float alpha_increase_time_ = 1.0f;
};

// The drawer the common skin enables for the screen (the value "enabled"
// under its skin path + "/InactiveScreenDrawer/BlackAndWhite"), placed over
// the screen's control; empty when not enabled.
boost::shared_ptr<InactiveScreenDrawer> create_inactive_screen_drawer(BasicScreen* screen);

} // namespace orvel::kiln
