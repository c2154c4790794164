// The vehicle dealer's panel: the grid, the first selection, the buy button
// and the purchase.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/VehicleButtonsControl.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The road group runs from speed 50 to 150 and from fun 0.5 to 1.5, and the bars are measured
// against these ends. The broom is in another group and must not appear among the four road
// buttons.
const char* const vehicle_shop_more = R"(<vehicles groups="road; air" morale_bonus="15">
    <road vehicles="bike; car; van; bus">
        <bike price="20" speed="50" fun_factor="1.5"/><car price="40" speed="150" fun_factor="0.5"/>
        <van price="60" speed="100" fun_factor="1"/><bus price="80" speed="90" fun_factor="1"/>
    </road>
    <air vehicles="broom"><broom price="10" speed="100" fun_factor="1"/></air>
</vehicles>)";

// Three columns make the fourth road vehicle wrap to a second row, and the offset adds 5 across
// and 7 down between buttons.
const char* const vehicle_shop_design = R"(<root><gui><game_screens><vehicles cols="3" button_offset="5; 7">
    <button><back normal_image="mill"/></button>
    <buy position="700; 500"/>
</vehicles></game_screens></gui></root>)";

const char* const vehicle_shop_texts =
    R"(<root><common not_enough_money="No money" already_exist="Owned" price="%price% coins"/></root>)";

struct VehicleShop
{
    // The first argument sets up the hero, for instance with a vehicle already owned. The second
    // replaces the whole design. The catalogue object is added before the update, and the
    // constructor body runs after all members exist.
    explicit VehicleShop(const std::string& params = "", const char* design_xml = vehicle_shop_design)
        : town(params, "", vehicle_shop_more), design(design_xml, vehicle_shop_texts)
    {
        town.scene->add_object(vehicles);
        town.update();
        town.hero->params.money = 100;
        town.hero->params.morale = 50;
        sun_vale_test::record_actions(*sv::find_scene_dispatcher(*town.scene), {"money_spent", "vehicle_buyed"},
                                      actions);
    }
    // An update of zero length follows the binding, so tests see the panel after its first frame
    // without any time having passed for sliding controls.
    boost::shared_ptr<sv::VehicleButtonsControl> open()
    {
        auto panel = boost::make_shared<sv::VehicleButtonsControl>(town.scene.get(), "road");
        host.bind(*panel);
        panel->on_update(0.0f);
        return panel;
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design;
    boost::shared_ptr<sv::VehiclesSceneObject> vehicles = boost::make_shared<sv::VehiclesSceneObject>();
    std::vector<std::string> actions;
    sun_vale_test::RecordingHost host;
};

} // namespace

// The ratio is the value's distance from the lowest over the whole spread, so 100 in 50..150 gives
// 50 / 100 = 0.5. Values above the top are held at 1, and an empty or reversed range gives 1
// instead of a division by zero or a negative spread.
TEST(VehicleShopRatio, NoSpreadGivesAFullBar)
{
    const float big = std::numeric_limits<float>::max();
    const struct
    {
        float value, lowest, highest, ratio;
    } cases[] = {
        {50, 50, 150, 0},  {100, 50, 150, 0.5f}, {150, 50, 150, 1}, {200, 50, 150, 1},
        {7, 7, 7, 1},      {7, big, 0, 1},       {1, 2, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(sv::vehicle_range_ratio(c.value, c.lowest, c.highest), c.ratio)
            << c.value << " in " << c.lowest << ".." << c.highest;
}

// Positions follow from a button size of 8 and the offsets. The car in column 1 is at 8 + 5 = 13,
// and the bus, with index 3, is in column 0 of row 1 at 8 + 7 = 15.
TEST(VehicleShop, TheGridStartsItsSecondRowAtTheFourthVehicleAndSelectsTheFirst)
{
    VehicleShop shop;
    const auto panel = shop.open();
    ASSERT_EQ(panel->buttons().size(), 4u);
    EXPECT_EQ(panel->buttons().at("bike")->button->position(), orvel::math::Point2<int>(0, 0));
    // The 8 x 8 back picture sizes the buttons.
    EXPECT_EQ(panel->buttons().at("bike")->button->dimensions(), orvel::math::Dimensions2<int>(8, 8));
    EXPECT_EQ(panel->buttons().at("car")->button->position(), orvel::math::Point2<int>(13, 0));
    EXPECT_EQ(panel->buttons().at("bus")->button->position(), orvel::math::Point2<int>(0, 15));
    EXPECT_EQ(panel->selected_vehicle(), "bike");
    // The bike is the slowest and the most fun of the road vehicles, so its bars stand at the two
    // ends.
    EXPECT_FLOAT_EQ(panel->speed_ratio(), 0.0f);
    EXPECT_FLOAT_EQ(panel->fun_ratio(), 1.0f);
    EXPECT_EQ(panel->buy_button().position(), orvel::math::Point2<int>(700, 500)) << "no slide on opening";
    EXPECT_FALSE(panel->move_controller().is_showing("buy_button"));

    // Calls what a press would call. The van's speed of 100 lies halfway between 50 and 150.
    panel->buttons().at("van")->button->callback()();
    EXPECT_EQ(panel->selected_vehicle(), "van");
    EXPECT_FLOAT_EQ(panel->speed_ratio(), 0.5f);
    EXPECT_FALSE(panel->move_controller().is_showing("buy_button")) << "already shown";
}

// The hero starts with the car and has 100 coins against a price of 40, so the refusal can only
// come from ownership.
TEST(VehicleShop, OpeningWithAnOwnedVehicleSelectsItAndKeepsBuyingAway)
{
    VehicleShop shop("vehicle_group=\"road\" vehicle=\"car\"");
    ASSERT_EQ(shop.town.hero->vehicle_name(), "car");
    const auto panel = shop.open();
    EXPECT_EQ(panel->selected_vehicle(), "car");
    EXPECT_TRUE(panel->move_controller().is_hidden("buy_button"));
    // Buying is called directly although its button is hidden, which shows that the purchase
    // itself checks ownership and does not rely on the button.
    panel->buy();
    EXPECT_EQ(shop.host.messages.back(), L"Owned");
    EXPECT_TRUE(shop.actions.empty());

    // An unowned vehicle slides the buy button in from the right.
    panel->on_select_vehicle("bike", false);
    EXPECT_TRUE(panel->move_controller().is_showing("buy_button"));
}

// The bike costs 20 and the hero has exactly 20. Morale has room for 5 points and the gain is
// larger, so it must stop at the effective maximum.
TEST(VehicleShop, BuyingWithExactlyThePriceLeavesZeroAndCapsMorale)
{
    VehicleShop shop;
    shop.town.hero->params.morale = shop.town.hero->effective_max_morale() - 5;
    shop.town.hero->params.money = 20;
    const auto panel = shop.open();
    panel->buy();
    EXPECT_EQ(shop.town.hero->params.money, 0.0f);
    EXPECT_EQ(shop.town.hero->params.morale, shop.town.hero->effective_max_morale());
    EXPECT_EQ(shop.town.hero->vehicle_name(), "bike");
    EXPECT_EQ(shop.town.hero->vehicle_group(), "road");
    // A purchase announces the spending first, closes the screen once and leaves the panel marked
    // for a new setup.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"money_spent", "vehicle_buyed"}));
    EXPECT_EQ(shop.host.closes, 1);
    EXPECT_TRUE(panel->needs_init());
}

// One coin below the price of 20. Money, vehicle, announced actions and the open screen are all
// checked, because a refusal must leave each of them as it was.
TEST(VehicleShop, TooLittleMoneyChangesNothing)
{
    VehicleShop shop;
    shop.town.hero->params.money = 19;
    const auto panel = shop.open();
    panel->buy();
    EXPECT_EQ(shop.host.messages.back(), L"No money");
    EXPECT_EQ(shop.town.hero->params.money, 19.0f);
    EXPECT_EQ(shop.town.hero->vehicle_name(), "");
    EXPECT_TRUE(shop.actions.empty());
    EXPECT_EQ(shop.host.closes, 0);
}

// The loop returns at the first row called "vehicles", so the failure after it means that no such
// row exists. The cast checks the panel's real type behind the general pointer the row returns.
TEST(VehicleShop, TheFactoryRowMakesThePanelForItsBuilding)
{
    VehicleShop shop;
    for (const auto& row : sv::SNBuildingScreensFactory::rows())
        if (row.name == "vehicles") {
            ASSERT_TRUE(row.make);
            const auto panel = row.make(shop.town.scene.get(), "road");
            ASSERT_TRUE(boost::dynamic_pointer_cast<sv::VehicleButtonsControl>(panel));
            EXPECT_EQ(panel->building_name(), "road");
            return;
        }
    FAIL() << "no vehicles row";
}

TEST(VehicleShop, ThePanelTakesTheDesignsRectangleSoItsControlsShow)
{
    // Without a place in the design, the panel covers the 1024 x 768 screen
    // its default rectangle names; with one, it takes that one.
    {
        VehicleShop shop;
        const auto panel = shop.open();
        EXPECT_EQ(panel->position(), orvel::math::Point2<int>(0, 0));
        EXPECT_EQ(panel->dimensions(), orvel::math::Dimensions2<int>(1024, 768));
    }
    {
        // This design holds nothing but the rectangle, so the panel also has to open without
        // columns, offsets or a buy position. The width differs from the default 1024, so the two
        // cases cannot be confused.
        VehicleShop shop(
            "", R"(<root><gui><game_screens><vehicles position="10; 20" dimensions="1280; 768"/></game_screens></gui></root>)");
        const auto panel = shop.open();
        EXPECT_EQ(panel->position(), orvel::math::Point2<int>(10, 20));
        EXPECT_EQ(panel->dimensions(), orvel::math::Dimensions2<int>(1280, 768));
    }
}
