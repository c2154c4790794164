// The super-market tab: a press buys at once, money checked before the
// furniture, the dispatch order, the purchase count and the inventory
// items, and a press on a name the group lacks.
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"

#include "ScrollShopsTestSupport.h"

#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"

#include <gtest/gtest.h>

namespace {

using MarketShop = ash_hollow_test::ScrollShop<orvel::kiln_game::ash_hollow::SuperMarketScrollTreeControl>;
using Log = std::vector<std::string>;

// One press and its full outcome. The log is compared whole, so an extra, missing or reordered
// line fails the case.
struct MarketCase
{
    const char* item;
    float money;
    std::vector<const char*> furniture; // owned in "home"
    Log log;
    float money_after;
    // Serves three checks: the market's stock, the inventory's item count, and, when above zero,
    // that a rebuild is pending.
    int count_after;
};

// A purchase first clears the tooltip and sends an empty message, logged as "message:", then
// reports the money and last the item. A refusal stops after its message and leaves the money as
// it was.
TEST(SuperMarketShop, APressBuysMoneyCheckedBeforeFurniture)
{
    // Having exactly the price is enough: red costs 5, so 5 buys it and leaves 0. Green costs 12,
    // so 100 becomes 88, but only with both still and cauldron owned.
    const MarketCase cases[] = {
        {"red", 100, {},
         {"tooltip:clear", "message:", "money_spent:market:5", "super_market_item_buyed:potions:red"}, 95, 1},
        {"red", 5, {}, {"tooltip:clear", "message:", "money_spent:market:5", "super_market_item_buyed:potions:red"}, 0, 1},
        // Short of money and of furniture: the money speaks first.
        {"green", 5, {}, {"tooltip:clear", "message_path:root/common/@not_enough_money", "no_money_help"}, 5, 0},
        {"green", 100, {"still"}, {"tooltip:clear", "message:Needs furniture"}, 100, 0},
        {"green", 100, {"still", "cauldron"},
         {"tooltip:clear", "message:", "money_spent:market:12", "super_market_item_buyed:potions:green"}, 88, 1},
        // Its furniture group has no owned set at all.
        {"blue", 100, {"still"}, {"tooltip:clear", "message:Needs furniture"}, 100, 0},
    };
    for (const MarketCase& c : cases) {
        // A new town for each case keeps money, stock and owned furniture from carrying over.
        MarketShop shop("potions");
        shop.hero().params.money = c.money;
        for (const char* piece : c.furniture)
            shop.town.scene->furnitures->owned_items["home"].insert(piece);
        // Drops whatever opening the tab logged, so that the comparison covers the press alone.
        shop.take_log();
        shop.shop->on_select(c.item);
        EXPECT_EQ(shop.take_log(), c.log) << c.item << " " << c.money;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.item;
        EXPECT_EQ(shop.town.scene->super_market->stock_count("potions", c.item), c.count_after) << c.item;
        // Under the good's name, each item named with its group.
        EXPECT_EQ(shop.town.scene->inventory->item_count(c.item, std::string("potions_") + c.item), c.count_after)
            << c.item;
        // Only a completed purchase asks for a rebuild; a refusal leaves the tree as it is.
        EXPECT_EQ(shop.shop->rebuild_pending(), c.count_after > 0) << c.item;
    }
}

// A purchase marks the tree for rebuilding, and the rebuild itself waits for the next on_update.
TEST(SuperMarketShop, TwoBuysCountTwoAndTheTreeIsRebuiltBetween)
{
    MarketShop shop("potions");
    shop.shop->buttons().at("red")->button->on_press();
    EXPECT_TRUE(shop.shop->rebuild_pending());
    // Until the update, the page takes no input.
    orvel::kiln::Input input;
    // The point falls within a 120 by 40 button at the page's origin, so an ignored event is not
    // explained by a cursor off the page.
    input.set_cursor_position(10, 10);
    EXPECT_FALSE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    shop.shop->on_update(0);
    EXPECT_FALSE(shop.shop->rebuild_pending());
    // The button is looked up again because the rebuild came between the presses; one kept from
    // before could belong to the old tree.
    shop.shop->buttons().at("red")->button->on_press();
    shop.shop->on_update(0);
    EXPECT_EQ(shop.town.scene->super_market->stock_count("potions", "red"), 2);
    EXPECT_EQ(shop.town.scene->inventory->item_count("red", "potions_red"), 2);
    // Two reds at 5 each, taken from the starting 100.
    EXPECT_FLOAT_EQ(shop.hero().params.money, 90);
}

TEST(SuperMarketShop, ANameTheGroupLacksDoesNothing)
{
    MarketShop shop("potions");
    shop.take_log();
    shop.shop->on_select("ghost");
    // Red is on sale, yet this call does nothing. The scroll tree sends double presses to
    // on_buy_item, and here a single press has already bought, so acting on it would charge twice.
    shop.shop->on_buy_item("red");
    EXPECT_EQ(shop.take_log(), Log{});
    EXPECT_FLOAT_EQ(shop.hero().params.money, 100);
    EXPECT_FALSE(shop.shop->rebuild_pending());
}

TEST(SuperMarketShop, DisabledItemsAreLeftOutUnlessAllAreEnabled)
{
    MarketShop shop("potions");
    // The set is keyed by group name. The constructor has already built the buttons with blue
    // among them, so init_buttons has to run again for the change to show.
    shop.town.scene->disabled_scroll_items()["potions"].insert("blue");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->buttons().count("blue"), 0u);
    // Green and red remain. Green keeps its button although its furniture is not owned, so that
    // requirement is checked on the press and does not hide the item.
    EXPECT_EQ(shop.shop->buttons().size(), 2u);
}

} // namespace

namespace {

// Follows one unit from purchase to use: stock goes from 1 back to 0, and morale from 10 to 15.
TEST(SuperMarketShop, ABoughtGoodWorksWhenUsed)
{
    MarketShop shop("potions");
    shop.hero().params.morale = 10;
    shop.hero().params.time_units = 50;
    shop.hero().params.ate_today = false;
    shop.shop->on_select("red");
    // The inventory key is the group and the good joined by an underscore.
    const auto bought = shop.town.scene->inventory->find_item("potions_red");
    // Stops the test here if nothing was found, because the next line dereferences the result.
    ASSERT_TRUE(bought);
    bought->use();
    EXPECT_FLOAT_EQ(shop.hero().params.morale, 15) << "the record's morale, found by the good's name";
    EXPECT_EQ(shop.town.scene->super_market->stock_count("potions", "red"), 0) << "the unit used up";
    EXPECT_FALSE(shop.town.scene->inventory->find_item("potions_red"));
}

} // namespace
