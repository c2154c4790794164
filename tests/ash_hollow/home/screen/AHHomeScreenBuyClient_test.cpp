// The buy client on a home screen driven by a test owner: the purchase
// announced in a message box whose answer ends the client, the back button,
// and the HUD's exit zones off while it is shown and on again after.
#include "HomeTown.h"

#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/BuyFurnituresInfoControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZoneControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;

// Plays the part of the screen's owner: it puts a buy client for "bed3" on a home screen, counts
// the closes and reads the HUD's first exit zone. Button callbacks drive the client directly,
// while the purchase box's answer is followed by an update before the close is expected. The owner
// and the screen both hold the client, so the zones are checked again only after the owner's scope
// has ended and both have let go.
struct BuyingOwner
{
    explicit BuyingOwner(HomeTown& home_) : home(home_), screen(&home.scene())
    {
        // The client takes the screen's address, so the screen is built first, in the initialiser
        // list.
        client = boost::make_shared<ah::AHHomeScreenBuyClient>(&screen, &home.scene(), "home", "bed3");
        screen.set_client(client);
        screen.set_finished_callback([this] { ++finished; });
    }

    bool zones_enabled()
    {
        // A HUD without zones counts as off here, which is why the tests assert that the list is
        // not empty before expecting a zone to be on.
        const auto& zones = home.hud.hud().exit_zones->zones();
        return !zones.empty() && zones.front()->enabled();
    }

    HomeTown& home;
    ah::AHHomeScreenControl screen;
    boost::shared_ptr<ah::AHHomeScreenBuyClient> client;
    int finished = 0;
};

TEST(AHHomeScreenBuyClient, TheBoughtBoxsAnswerEndsTheClient)
{
    HomeTown home;
    {
        BuyingOwner owner(home);
        EXPECT_EQ(owner.client->parent(), &owner.screen);
        EXPECT_FALSE(owner.zones_enabled());
        // An update before the purchase must not open the box.
        owner.client->on_update(0.1f);
        EXPECT_FALSE(owner.client->bought_box());
        owner.client->buy_control().info().buy_button().callback()();
        const auto box = owner.client->bought_box();
        ASSERT_TRUE(box);
        // The box is the latest control attached, on layer 2 with order 9.
        EXPECT_EQ(home.hud.town.attached.back(), (std::pair<int, int>(2, 9)));
        owner.client->on_update(0.1f);
        EXPECT_EQ(owner.finished, 0) << "not answered yet";
        ASSERT_TRUE(box->button("ok"));
        box->button("ok")->callback()();
        owner.client->on_update(0.1f);
        EXPECT_EQ(owner.finished, 1);
        EXPECT_FALSE(owner.client->bought_box());
        // Gives up the owner's share only; the screen's share goes with the owner at the end of
        // the scope.
        owner.client.reset();
    }
    const auto& zones = home.hud.hud().exit_zones->zones();
    ASSERT_FALSE(zones.empty());
    EXPECT_TRUE(zones.front()->enabled()) << "on again once the client is gone";
}

TEST(AHHomeScreenBuyClient, BackEndsTheClientAndLeavingTurnsTheExitZonesOn)
{
    HomeTown home;
    {
        BuyingOwner owner(home);
        owner.client->back_button().callback()();
        // No update is needed here, unlike after the box: the back button ends the client within
        // its callback.
        EXPECT_EQ(owner.finished, 1);
        EXPECT_EQ(home.scene().hero->params.money, 1000.0f) << "nothing bought";
        owner.client.reset();
        EXPECT_FALSE(owner.zones_enabled()) << "the home screen still holds the client";
    }
    const auto& zones = home.hud.hud().exit_zones->zones();
    ASSERT_FALSE(zones.empty());
    EXPECT_TRUE(zones.front()->enabled());
}

} // namespace
