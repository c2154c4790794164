// The super-market: one control per item with its one- and seven-piece
// buttons, prices rounded for the text only, the furniture refusal after the
// money test, counts and actions of repeated buys, and the tooltip held back
// for a second after a purchase attempt.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/SuperMarketButtonsControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// An item's price text is the total for the pieces asked for, so seven of a 7 price read "$49".
const char* const market_texts = R"(<root>
    <common not_enough_money="No money" some_furnitures_needed="Furniture" price="$%price%"/>
    <building_screens><super_market count="x%count%"/></building_screens>
</root>)";

const char* const market_design = R"(<root><gui><game_screens><super_market>
    <items><positions><green position="0; 0" dimensions="100; 100"/><red position="100; 0" dimensions="100; 100"/>
    <blue position="200; 0" dimensions="100; 100"/></positions></items>
</super_market></game_screens></gui></root>)";

// Green is the only item with a furniture condition and names two pieces, so that owning just one
// can be tested. Blue has a price with a fraction, for the rounding.
const char* const market_catalogue = R"(
    <super_market groups="potions"><potions items="green; red; blue">
        <green price="12" requiered_furniture_group="lab" furnitures="still; cauldron"/>
        <red price="7"/>
        <blue price="9.6"/>
    </potions></super_market>
    <furnitures groups="lab"><lab furnitures="still; cauldron"><still/><cauldron/></lab></furnitures>)";

// A shop panel with its town, catalogues and records. It is not stepped with an update after being
// made: unlike the two schools' buttons, the item controls exist as soon as the constructor is
// done.
struct Market
{
    Market() : town("", "", market_catalogue)
    {
        town.scene->add_object(market);
        town.scene->add_object(furnitures);
        town.update();
        auto& hero = *town.hero;
        hero.set_skill_max("charm", 100);
        hero.set_skill_value("charm", 0);
        hero.params.money = 200;
        sun_vale_test::record_actions(town.running.session->dispatcher(), {"money_spent", "super_market_item_buyed"},
                                      actions);
        panel = boost::make_shared<sv::SuperMarketButtonsControl>("potions", town.scene.get());
        host.bind(*panel);
    }
    sv::SuperMarketButtonsControl::ItemControl& item(const std::string& name)
    {
        for (const auto& control : panel->item_controls())
            if (control->name() == name)
                return *control;
        // An unknown name ends the test with a message that says which item was missing, as the
        // function returns a reference and has no empty value to give back.
        throw std::runtime_error("no item " + name);
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{market_design, market_texts};
    boost::shared_ptr<sv::SuperMarketSceneObject> market = boost::make_shared<sv::SuperMarketSceneObject>();
    boost::shared_ptr<sv::FurnituresSceneObject> furnitures = boost::make_shared<sv::FurnituresSceneObject>();
    std::vector<std::string> actions;
    boost::shared_ptr<sv::SuperMarketButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(SuperMarketPanel, EachItemHasItsControlAndTwoButtons)
{
    Market shop;
    ASSERT_EQ(shop.panel->item_controls().size(), 3u);
    EXPECT_EQ(shop.item("red").position(), (orvel::math::Point2<int>{100, 0}));
    EXPECT_EQ(shop.item("red").price_text(1), L"$7");
    EXPECT_EQ(shop.item("red").price_text(7), L"$49");
    // The hero's discounted price is whole money, so 9.6 reaches the texts as 10.
    EXPECT_EQ(shop.item("blue").price_text(1), L"$10");
    EXPECT_EQ(shop.item("red").count_text(), L"x0");
}

TEST(SuperMarketPanel, TwoBuysOfSevenCountFourteen)
{
    Market shop;
    auto& red = shop.item("red");
    // The button's callback stands for a click. The second click must add to the stock of the
    // first, not replace it.
    red.count_7_button().callback()();
    red.count_7_button().callback()();
    EXPECT_EQ(shop.market->stock_count("potions", "red"), 14);
    EXPECT_EQ(red.count_text(), L"x14");
    // Two buys of seven at 7 each: 2 * 49 = 98.
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 200.0f - 98.0f);
    // One pair of actions for each purchase, not for each piece, with the payment first.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"money_spent", "super_market_item_buyed", "money_spent",
                                                      "super_market_item_buyed"}));
}

TEST(SuperMarketPanel, MoneyIsTestedBeforeFurniture)
{
    struct Case
    {
        float money;
        const char* owned;  // furniture owned in "lab"
        const wchar_t* message;
        bool bought;
    };
    // The first row lacks both money and furniture, and its message shows which test comes first.
    // The third has exactly the price of 12 but one of the two pieces, so all the listed furniture
    // is needed, not any one piece.
    const Case cases[] = {
        {11, "", L"No money", false},
        {11, "still; cauldron", L"No money", false},
        {12, "still", L"Furniture", false},
        {12, "still; cauldron", L"", true},
    };
    for (const Case& c : cases) {
        Market shop;
        shop.town.hero->params.money = c.money;
        std::string owned = c.owned;
        // The catalogue object is filled directly, without buying the pieces, so the hero's money
        // stays at the row's amount.
        for (const char* piece : {"still", "cauldron"})
            if (owned.find(piece) != std::string::npos)
                shop.furnitures->owned_items["lab"].insert(piece);
        shop.item("green").buy(1);
        SCOPED_TRACE(std::string(c.owned) + " money " + std::to_string(c.money));
        // The row that buys expects an empty text, and that text has to have been sent: back() may
        // not be called on an empty list.
        EXPECT_EQ(shop.host.messages.back(), c.message);
        EXPECT_EQ(shop.market->stock_count("potions", "green"), c.bought ? 1 : 0);
        // The successful buy spends exactly the price, 12 - 12 = 0, and a refused one leaves the
        // row's amount.
        EXPECT_FLOAT_EQ(shop.town.hero->params.money, c.bought ? 0.0f : c.money);
    }
}

TEST(SuperMarketPanel, TheTooltipWaitsASecondAfterAPurchase)
{
    Market shop;
    shop.panel->set_position({0, 0});
    shop.panel->set_dimensions({1024, 768});
    auto& red = shop.item("red");
    red.buy(1);
    EXPECT_FLOAT_EQ(red.tooltip_delay(), 1.0f);
    orvel::kiln::Input input;
    // Red covers x from 100 to 200 and y from 0 to 100, so 150, 50 lies in its middle.
    input.set_cursor_position(150, 50);
    const orvel::kiln::PositionEvent move(input, {0, 0});
    EXPECT_TRUE(bool(red.handle(move))) << "inside: handled";
    // The move counts as handled even though the tooltip is still held back, so the delay does not
    // make the item let the cursor through.
    EXPECT_FALSE(red.info_tooltip());
    // Leaves about 0.4 of the second, so the tooltip must still wait.
    red.on_update(0.6f);
    EXPECT_GT(red.tooltip_delay(), 0.0f);
    // Takes 0.6 from the remaining 0.4; the delay stops at 0 and does not go below it.
    red.on_update(0.6f);
    EXPECT_FLOAT_EQ(red.tooltip_delay(), 0.0f);
    // Leaving resets the delay at once.
    red.buy(1);
    // Inside the panel but outside red. The move is not handled, and the delay goes from 1 to 0
    // without any update in between.
    input.set_cursor_position(900, 600);
    EXPECT_FALSE(bool(red.handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_FLOAT_EQ(red.tooltip_delay(), 0.0f);
}

TEST(SuperMarketPanel, OpensThroughTheFactory)
{
    Market shop;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("super_market", "potions", shop.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::SuperMarketButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    // No update is needed before counting, as the factory's panel has its item controls from the
    // start.
    EXPECT_EQ(panel->item_controls().size(), 3u);
}
