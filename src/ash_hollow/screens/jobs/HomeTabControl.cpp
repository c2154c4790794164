/*
 * Ends the hero's day from a push button and supplies the screen for customising the home. A press
 * reaches go_to_sleep, which leaves the night itself to sleep_for_the_night and passes it a way to
 * close the building screen. The maker is separate from the tab and has to be installed before a
 * building screen asks for it.
 */
#include "ash_hollow/screens/jobs/HomeTabControl.h"

#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/AHHomeScreenCustomizeClient.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/BuildingScreenMakers.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/AppSize.h"
#include "sun_vale/hero/NightSleep.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

HomeTabControl::HomeTabControl(sun_vale::Scene* scene) : PushButtonTabControl(scene, "home", "Sleep") {}

void HomeTabControl::go_to_sleep()
{
    sun_vale::Scene* town = scene();
    if (!town)
        return;
    sun_vale::NightSleep night;
    // The host is looked up when the callback runs, not when it is made, and a tab without one
    // closes nothing.
    night.close_screen = [this] {
        if (BuildingScreenHost* screen = host())
            screen->close_building_screen();
    };
    sun_vale::sleep_for_the_night(*town, night);
}

void install_home_screen_maker()
{
    building_home_screen_maker() = [](sun_vale::Scene* scene, const boost::function<void()>& finished)
        -> boost::shared_ptr<orvel::kiln::Control> {
        auto* town = dynamic_cast<AHScene*>(scene);
        if (!town)
            return {};
        auto screen = boost::make_shared<AHHomeScreenControl>(town);
        // The size is set first because the client below copies it from the screen.
        screen->set_dimensions(gui::app_effective_size());
        screen->set_finished_callback(finished);
        auto client = boost::make_shared<AHHomeScreenCustomizeClient>(screen.get(), town);
        client->set_dimensions(screen->dimensions());
        screen->set_client(client);
        return screen;
    };
}

} // namespace orvel::kiln_game::ash_hollow
