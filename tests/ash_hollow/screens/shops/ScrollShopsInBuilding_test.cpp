// The goods, super-market, vehicle, pet and furniture tabs in a building of
// a real town, made by the building screens factory from the building's
// tab list: each tab's main road once more, through the real screen.
#include "ScrollShopsTestSupport.h"

#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/shops/FurnituresScrollTreeControl.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

// screen_name and screen_group are parallel lists: the first tab, goods, shows the group shop, and
// the last, furnitures, shows home. Adding a tab means adding to both at the same place.
std::string market_town_xml()
{
    return std::string(R"(
    <subject_points names="point_1; point_2">
        <point_1 position="0; 0" dimensions="0; 0" linked_points="point_2"/>
        <point_2 position="100; 0" dimensions="0; 0" linked_points="point_1"/>
    </subject_points>
    <params hero_point="point_1" hero_home="house" start_money="25" time_units_k="1"/>
    <objects>
        <market subject_point="point_2" screen_name="goods; super_market; vehicles; pets; furnitures"
            screen_group="shop; potions; garage; zoo; home"/>
    </objects>)") + ash_hollow_test::scroll_shops_town_xml();
}

// A town with the market building and the tabbed screen the factory makes for it. When the
// building is not found or the screen is of another type, screen stays null, so a test has to
// check the screen or its tab before using it.
struct Market
{
    Market()
    {
        // The building has to be added before the lookup. The town's list is read through lock(),
        // so an entry whose building is gone gives null as well.
        town.scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::BuildingSceneObject>("market"));
        const auto found = town.scene->buildings.find("market");
        const auto building = found == town.scene->buildings.end() ? nullptr : found->second.lock();
        if (!building)
            return;
        // Replaces the 25 of the town's start_money, so that the purchases below are not refused
        // for lack of money unless a test lowers it.
        hero().params.money = 500;
        screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(factory.create_tab_screen(
            building->screen_name, building->screen_group, *town.scene, *building));
    }
    // Null for a missing screen, an unknown tab name or a tab of another class. Asserting the
    // result therefore checks the tab's type as well as its presence.
    template <class Tab> boost::shared_ptr<Tab> tab(const std::string& name)
    {
        return screen ? boost::dynamic_pointer_cast<Tab>(screen->scroll().find_tab(name)) : nullptr;
    }
    orvel::kiln_game::sun_vale::HeroSceneObject& hero() { return *town.scene->hero; }

    ash_hollow_test::AHTown town{market_town_xml()};
    sun_vale_test::ScreensDesign design{ash_hollow_test::scroll_shops_design_xml(),
                                        ash_hollow_test::scroll_shops_texts_xml()};
    // The factory and the design are declared before the screen, so they outlive it.
    ah::AHBuildingScreensFactory factory;
    boost::shared_ptr<ah::AHMainBuildingScreenControl> screen;
};

// The number of buttons shows that each tab took its own group from the list, since a tab with the
// wrong group would not have these items to show.
TEST(ScrollShopsInABuilding, EveryTabIsMadeWithItsGroupAndItsButtons)
{
    Market market;
    ASSERT_TRUE(market.screen);
    EXPECT_EQ(market.screen->scroll().tabs().size(), 5u);
    ASSERT_TRUE(market.tab<ah::ItemsScrollTreeControl>("goods"));
    EXPECT_EQ(market.tab<ah::ItemsScrollTreeControl>("goods")->buttons().size(), 4u);
    ASSERT_TRUE(market.tab<ah::SuperMarketScrollTreeControl>("super_market"));
    EXPECT_EQ(market.tab<ah::SuperMarketScrollTreeControl>("super_market")->buttons().size(), 3u);
    ASSERT_TRUE(market.tab<ah::VehiclesScrollTreeControl>("vehicles"));
    EXPECT_EQ(market.tab<ah::VehiclesScrollTreeControl>("vehicles")->buttons().size(), 3u);
    ASSERT_TRUE(market.tab<ah::PetsScrollTreeControl>("pets"));
    EXPECT_EQ(market.tab<ah::PetsScrollTreeControl>("pets")->buttons().size(), 4u);
    ASSERT_TRUE(market.tab<ah::FurnituresScrollTreeControl>("furnitures"));
    EXPECT_EQ(market.tab<ah::FurnituresScrollTreeControl>("furnitures")->buttons().size(), 6u);
}

TEST(ScrollShopsInABuilding, BuyOnceGoodsVanishAndTheSelectionMovesOn)
{
    Market market;
    const auto goods = market.tab<ah::ItemsScrollTreeControl>("goods");
    ASSERT_TRUE(goods);
    goods->on_select("map");
    goods->on_buy();
    // The list is checked after an update: by then the bought map has no button and the selection
    // stands on the pen.
    goods->on_update(0);
    EXPECT_EQ(goods->buttons().count("map"), 0u);
    EXPECT_EQ(goods->selected_item_name(), "pen");
}

TEST(ScrollShopsInABuilding, TheSuperMarketChecksMoneyFirstAndCountsTwoAfterTwoBuys)
{
    Market market;
    const auto shop = market.tab<ah::SuperMarketScrollTreeControl>("super_market");
    ASSERT_TRUE(shop);
    market.hero().params.money = 5;
    // Selecting is already the purchase in this shop, and no on_buy() follows. With 5 money green
    // is refused and the money stays at 5.
    shop->on_select("green");
    EXPECT_FLOAT_EQ(market.hero().params.money, 5);
    market.hero().params.money = 500;
    shop->on_select("red");
    shop->on_update(0);
    shop->on_select("red");
    shop->on_update(0);
    // Each selection of red adds one to the stock, with an update after each, so selecting the
    // same item again buys it again.
    EXPECT_EQ(market.town.scene->super_market->stock_count("potions", "red"), 2);
}

TEST(ScrollShopsInABuilding, TheFurnitureShopOpensTheHomeScreenAndReopensTheGroup)
{
    Market market;
    const auto shop = market.tab<ah::FurnituresScrollTreeControl>("furnitures");
    ASSERT_TRUE(shop);
    // Selecting a piece of furniture opens the home screen at once, without on_buy().
    shop->on_select("bed2");
    ASSERT_TRUE(shop->home_screen());
    // Leaves the home screen by its back button. The screen is checked to be gone after the next
    // update, when the shop has the group of bed2 open again.
    boost::dynamic_pointer_cast<ah::AHHomeScreenBuyClient>(shop->home_screen()->client())->back_button().callback()();
    shop->on_update(0);
    EXPECT_FALSE(shop->home_screen());
    EXPECT_EQ(shop->open_group_name(), "bed");
}

TEST(ScrollShopsInABuilding, OnePetPerSubGroup)
{
    Market market;
    const auto shop = market.tab<ah::PetsScrollTreeControl>("pets");
    ASSERT_TRUE(shop);
    // Bought by name, without selecting first. The second cat pushes out the first, as both belong
    // to one sub-group.
    shop->on_buy_item("cat_1");
    shop->on_buy_item("cat_2");
    EXPECT_FALSE(market.town.scene->pets->contains("zoo", "cat_1"));
    EXPECT_TRUE(market.town.scene->pets->contains("zoo", "cat_2"));
}

// Charm goes from 9 to 10 with the bike and back to 9 with the cart: a replaced vehicle takes its
// gain with it, unlike a replaced pet, whose gain stays.
TEST(ScrollShopsInABuilding, AVehicleSwapsSkillsAndSetsTheSpeed)
{
    Market market;
    const auto shop = market.tab<ah::VehiclesScrollTreeControl>("vehicles");
    ASSERT_TRUE(shop);
    auto& hero = market.hero();
    hero.change_param("charm", 9, 10);
    hero.change_param("discipline", 5, 10);
    shop->on_buy_item("bike");
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 10);
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), 10);
    // The speed shown to the player is not the walking speed: for this hero a speed of 10 is shown
    // as 13, while the walker itself moves at 10.
    EXPECT_EQ(ah::shown_vehicle_speed(&hero, 10), 13);
    shop->on_buy_item("cart");
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 9);
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), 4);
}

} // namespace
