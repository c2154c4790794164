// The visit of the home on a home screen driven by a test owner: the HUD's
// home flag while it lives, the person toggle showing the pets, the info
// panel sliding in and out, and relaxing (the hero's relax cost, the relax
// layer and the cursor put back when the animation, here absent, ends).
#include "HomeTown.h"

#include "ash_hollow/home/screen/AHHomeInfoControl.h"
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/AHHomeScreenCustomizeClient.h"
#include "ash_hollow/home/screen/HomePetsView.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;

TEST(AHHomeScreenCustomizeClient, PersonInfoAndRelax)
{
    HomeTown home;
    home.scene().pets->add_pet("zoo", "cat");
    std::vector<std::string> cursors;
    home.hud.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("set_cursor"), [&](const orvel::kiln_game::logic::BaseAction& a) {
            cursors.push_back(static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
        });
    {
        ah::AHHomeScreenControl screen(&home.scene());
        auto client = boost::make_shared<ah::AHHomeScreenCustomizeClient>(&screen, &home.scene());
        screen.set_client(client);
        EXPECT_TRUE(home.hud.object->home_mode);
        ASSERT_EQ(client->pets().size(), 1u);
        EXPECT_FALSE(client->pets().front()->image->visible());
        client->bar().person_button().callback()();
        EXPECT_TRUE(client->pets().front()->image->visible());

        client->bar().info_button().callback()();
        ASSERT_TRUE(client->info());
        EXPECT_FALSE(client->pets().front()->enabled);
        const float time_units = home.scene().hero->params.time_units;
        client->info()->sleep_button().callback()();
        EXPECT_TRUE(client->relaxing());
        EXPECT_LT(home.scene().hero->params.time_units, time_units) << "the relax cost";
        client->on_update(0.1f);
        EXPECT_FALSE(client->relaxing()) << "no animation: the relax ends at once";
        EXPECT_EQ(cursors, std::vector<std::string>{"normal"});

        client->info()->close_button().callback()();
        EXPECT_TRUE(client->pets().front()->enabled);
        for (int i = 0; i < 200 && client->info(); ++i)
            client->on_update(0.1f);
        EXPECT_FALSE(client->info()) << "released once slid out";
        EXPECT_FALSE(client->bar().info_button().is_selected());

        // A new window makes a new bar, which brings the person view back.
        ASSERT_TRUE(client->bar().person_button().is_selected());
        home.hud.plain("make_app_window");
        EXPECT_FALSE(client->bar().person_button().is_selected()) << "a new bar";
        client->bar().on_update(0.1f);
        EXPECT_TRUE(client->bar().person_button().is_selected());
        EXPECT_TRUE(client->pets().front()->image->visible());
        client.reset();
    }
    EXPECT_FALSE(home.hud.object->home_mode);
}

} // namespace
