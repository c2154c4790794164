// The vehicle tab: the purchase's dispatch order, the old vehicle's skills
// taken back as far as they were really added, the speed given to the
// hero, the owned vehicle's button, and the tooltip's speed.
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"

#include "ScrollShopsTestSupport.h"

#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using VehicleShop = ash_hollow_test::ScrollShop<ah::VehiclesScrollTreeControl>;
using Log = std::vector<std::string>;

// Each case compares the whole log of one on_buy in order, so a step that is added, dropped or
// moved fails the test. The money is checked too, because the log shows only the price and not
// what the hero has left.
TEST(VehicleShop, BuysWithMoneySpentBeforeVehicleBuyed)
{
    struct Case
    {
        const char* item;
        float money;
        Log log;
        float money_after;
        const char* vehicle_after;
    };
    // Money equal to the price is enough: the bike at 30 leaves 30 - 30 = 0. With 59 the car is
    // refused, and the money and the empty vehicle name stay as they were.
    const Case cases[] = {
        {"bike", 100, {"stat:buy&name=bike", "message:", "money_spent:market:30", "vehicle_buyed:garage:bike"}, 70, "bike"},
        {"bike", 30, {"stat:buy&name=bike", "message:", "money_spent:market:30", "vehicle_buyed:garage:bike"}, 0, "bike"},
        {"car", 59, {"stat:buy&name=car", "message_path:root/common/@not_enough_money", "no_money_help"}, 59, ""},
    };
    for (const Case& c : cases) {
        VehicleShop shop("garage");
        shop.hero().params.money = c.money;
        shop.shop->on_select(c.item);
        // Drops whatever the selection logged, so that the comparison below sees on_buy alone.
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.item << " " << c.money;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.item;
        EXPECT_EQ(shop.hero().current_vehicle(), c.vehicle_after) << c.item;
    }
}

TEST(VehicleShop, TheOwnedVehicleIsRefusedAndMarkedOnItsButton)
{
    VehicleShop shop("garage");
    shop.shop->on_select("bike");
    shop.shop->on_buy();
    shop.shop->on_update(0);
    // back, icon, title, selected, exist_icon: no price, no coins.
    EXPECT_EQ(shop.spot_count("bike"), 5u);
    // Owned and unowned buttons both have 3 + 2 = 5 spots, since the owned one trades price and
    // coins for its two marks. The count catches a spot left behind or doubled, but cannot tell
    // the two states apart.
    EXPECT_EQ(shop.spot_count("car"), 5u) << "back, icon, title, price, coins";
    shop.take_log();
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), (Log{"stat:buy&name=bike", "message:Owned"}));
    shop.shop->on_select("car");
    shop.shop->on_buy();
    shop.shop->on_update(0);
    EXPECT_EQ(shop.spot_count("bike"), 5u) << "price and coins are back, not selected";
    EXPECT_EQ(shop.spot_count("car"), 5u) << "selected and owned";
}

TEST(VehicleShop, AReplacedVehicleTakesBackOnlyWhatItAdded)
{
    VehicleShop shop("garage");
    auto& hero = shop.hero();
    // The start values tell a clipped bonus from a full one: charm has room for 1 of the bike's 3,
    // while art and zeal have room for all of theirs.
    hero.change_param("charm", 9, 10);
    hero.change_param("art", 5, 10);
    hero.change_param("zeal", 0, 10);
    const float morale = hero.params.morale;
    shop.shop->on_select("bike");
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 10) << "+3 stops at the maximum";
    EXPECT_FLOAT_EQ(hero.skill_value("art"), 6);
    EXPECT_FLOAT_EQ(hero.skill_value("zeal"), 2);
    EXPECT_FLOAT_EQ(hero.params.morale, morale + 4) << "the catalogue's bonus";
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), 10);
    shop.shop->on_select("cart");
    shop.shop->on_buy();
    // Taking back the full 3 would give 10 - 3 = 7. The cart leaves these three skills alone, so
    // they return exactly to their start values.
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 9) << "the bike had added 1, not 3";
    EXPECT_FLOAT_EQ(hero.skill_value("art"), 5);
    EXPECT_FLOAT_EQ(hero.skill_value("zeal"), 0);
    // The speed is replaced, not summed: 10 with the bike becomes 4 with the cart.
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), 4);
    shop.shop->on_select("car");
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 10);
    // A vehicle can also lower a skill: the car takes art from 5 to 4.
    EXPECT_FLOAT_EQ(hero.skill_value("art"), 4);
    EXPECT_EQ(hero.current_vehicle(), "car");
}

TEST(VehicleShop, WithoutARecordOfWhatTheOldVehicleAddedItsValuesAreTakenBack)
{
    VehicleShop shop("garage");
    auto& hero = shop.hero();
    hero.change_param("charm", 8, 10);
    // The bike is put on the hero without on_buy, so there is no record of what it added. The
    // purchase below then falls back on the catalogue's full 3, and charm goes from 8 to 5.
    hero.set_vehicle("garage", "bike");
    shop.shop->on_select("cart");
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 5);
}

TEST(VehicleShop, TheTooltipSpeedIsRaisedByDiscipline)
{
    VehicleShop shop("garage");
    shop.hero().change_param("discipline", 5, 10);
    EXPECT_EQ(ah::shown_vehicle_speed(&shop.hero(), 10), 13) << "10 x 1.25, halves away from zero";
    EXPECT_EQ(ah::shown_vehicle_speed(nullptr, 10), 10);
    orvel::kiln::Input input;
    const auto& bike = *shop.shop->buttons().at("bike")->button;
    // Two pixels inside the button's corner, so that the move hits the bike's button.
    input.set_cursor_position(bike.absolute_position().x + 2, bike.absolute_position().y + 2);
    shop.take_log();
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_EQ(shop.take_log(), (Log{"tooltip:clear", "tooltip:set"}));
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_EQ(shop.take_log(), Log{}) << "the same button: nothing built anew";
    const orvel::kiln::PositionEvent elsewhere(input, {0, 0});
    // The cursor still lies over the bike, but the event arrives already taken by the window. That
    // alone must clear the tooltip, and the shop must not claim the event.
    elsewhere.set_handled(orvel::kiln::control_id(&shop.window));
    EXPECT_FALSE(bool(shop.shop->handle(elsewhere)));
    EXPECT_EQ(shop.take_log(), Log{"tooltip:clear"}) << "another control took the cursor";
}

TEST(VehicleShop, TheSelectionIsRememberedAndAHintWins)
{
    {
        VehicleShop shop("garage");
        EXPECT_EQ(shop.shop->selected_item_name(), "bike") << "the first in name order";
        shop.shop->on_select("cart");
        // An unknown name is ignored: the cart and its price of 5 stay selected.
        shop.shop->on_select("nothing");
        EXPECT_EQ(shop.shop->selected_item_name(), "cart");
        EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 5);
    }
    VehicleShop shop("garage");
    // init_buttons picks the selection anew, so the remembered name has to be in the scene before
    // the call.
    shop.town.scene->vehicles->selected_items["garage"] = "cart";
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->selected_item_name(), "cart");
    // The remembered cart is still set here, so getting the car shows that the helper's target
    // comes first.
    shop.town.scene->requirements_helper->set_target("market", "vehicles", "garage", "car");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->selected_item_name(), "car");
}

} // namespace
