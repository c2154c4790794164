#pragma once
// The "home" tab of the hero's home: one push button, "Sleep", that sets
// the day's remaining time units aside for the next morning's relaxation,
// empties the day, closes the building screen and tells the scene
// "sleepped" (the sleep task listens). Selecting the tab opens the home
// screen over the building screen, to customise the home: the program
// installs its maker with install_home_screen_maker. Main thread only.
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include <memory>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class HomeTabControl : public ScrollTabControl
{
public:
    explicit HomeTabControl(sun_vale::Scene* scene);
    ~HomeTabControl() override;

    void go_to_sleep();
    orvel::kiln::WinPushButton& button() { return button_; }

private:
    sun_vale::Scene* scene_ = nullptr;
    orvel::kiln::WinPushButton button_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
};

// The building screen's home screen maker (building_home_screen_maker): an
// AHHomeScreenControl of the application's effective size with the
// customising client, for a second-layer scene (none for another).
void install_home_screen_maker();

} // namespace orvel::kiln_game::ash_hollow
