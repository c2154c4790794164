#pragma once
// The "home" tab of the hero's home: one push button, "Sleep", that sets
// the day's remaining time units aside for the next morning's relaxation,
// empties the day, closes the building screen and tells the scene
// "sleepped" (the sleep task listens). Selecting the tab opens the home
// screen over the building screen, to customise the home: the program
// installs its maker with install_home_screen_maker. Main thread only.
#include "ash_hollow/screens/jobs/PushButtonTabControl.h"

namespace orvel::kiln_game::ash_hollow {

class HomeTabControl : public PushButtonTabControl
{
public:
    explicit HomeTabControl(sun_vale::Scene* scene);

    void go_to_sleep();

protected:
    void on_press() override { go_to_sleep(); }
};

// The building screen's home screen maker (building_home_screen_maker): an
// AHHomeScreenControl of the application's effective size with the
// customising client, for a second-layer scene (none for another).
void install_home_screen_maker();

} // namespace orvel::kiln_game::ash_hollow
