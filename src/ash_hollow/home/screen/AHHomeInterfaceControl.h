#pragma once
// The home screen's button bar: a background and three check buttons,
// "furnitures", "person" and "info", each toggling its selected look and
// telling the owner the new state. The "person" state is kept in the
// scene's home object, so the hero's view comes back on the bar's first
// update at every visit (and after a saved game is loaded). Design at
// "root/gui/home-customize-interface" (with "_wide" in wide-screen mode).
// Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeInterfaceControl : public orvel::kiln::Control
{
public:
    using Toggled = boost::function<void(bool selected)>;

    explicit AHHomeInterfaceControl(sun_vale::Scene* scene);
    ~AHHomeInterfaceControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    Toggled on_furnitures_toggled;
    Toggled on_person_toggled;
    Toggled on_info_toggled;

    gui::ButtonWithSpots& furnitures_button();
    gui::ButtonWithSpots& person_button();
    gui::ButtonWithSpots& info_button();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
