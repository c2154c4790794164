// The clothing tab: trying on, wearing owned items, the purchase against the
// ordered log of the building screen, the dispatcher and the statistics
// service, and the hero's look when the tab goes.
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"

#include "ClothingShopTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

namespace {

using ash_hollow_test::ClothingShop;
using Log = std::vector<std::string>;

TEST(ClothingShop, GroupsAndItemsFollowTheCatalogue)
{
    ClothingShop shop;
    EXPECT_EQ(shop.shop->group_buttons().size(), 2u);
    EXPECT_EQ(shop.shop->item_buttons().size(), 4u);
    shop.town.scene->disabled_scroll_items()["atelie"] = {"hat_3"};
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->item_buttons().count("hat_3"), 0u);
    EXPECT_EQ(shop.shop->item_buttons().size(), 3u);
}

TEST(ClothingShop, TryingOnShowsThePriceAndDressesTheHero)
{
    ClothingShop shop;
    EXPECT_EQ(shop.shop->price(), 0.0f);
    EXPECT_EQ(shop.shop->try_on_name(), "");
    shop.shop->on_select("shirt_2");
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_EQ(shop.shop->try_on_name(), "shirt_2");
    EXPECT_EQ(shop.shop->price(), 20.0f);
    // Names off the catalogue or without a number change nothing.
    for (const char* name : {"shirt_9", "shirt", ""}) {
        shop.shop->on_select(name);
        EXPECT_EQ(shop.shop->try_on_name(), "shirt_2") << name;
    }
    // Opening a group clears the selection but not the picture.
    shop.shop->update_tooltip("hat", true);
    EXPECT_EQ(shop.shop->price(), 0.0f);
    EXPECT_EQ(shop.shop->try_on_name(), "");
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
}

struct BuyCase
{
    const char* name;
    std::vector<const char*> tried;
    float money;
    Log log;
    float money_after;
    std::vector<std::string> owned_after;
    float charm_after;
};

TEST(ClothingShop, BuysOnlyWhatIsTriedOnInTheShopsOrder)
{
    const BuyCase cases[] = {
        {"shirt",
         {"shirt_1"},
         100,
         {"stat:buy&name=shirt_1", "clothing_buyed:atelie:shirt_1", "money_spent:atelie:10"},
         90,
         {"shirt_1"},
         2},
        // Money equal to the price is enough.
        {"exact",
         {"shirt_1"},
         10,
         {"stat:buy&name=shirt_1", "clothing_buyed:atelie:shirt_1", "money_spent:atelie:10"},
         0,
         {"shirt_1"},
         2},
        {"short",
         {"shirt_1"},
         9.5f,
         {"message_path:root/common/@not_enough_money", "no_money_help"},
         9.5f,
         {},
         0},
        // Nothing tried on buys nothing and reports no spending of 0.
        {"nothing", {}, 100, {}, 100, {}, 0},
        // A set the picture lacks leaves the part without colours; it is
        // bought all the same: owned (with no colours), its bonus given,
        // worn.
        {"no colours",
         {"hat_4"},
         100,
         {"stat:buy&name=hat_4", "clothing_buyed:atelie:hat_4", "money_spent:atelie:4"},
         96,
         {"hat_4"},
         1},
    };
    for (const BuyCase& c : cases) {
        ClothingShop shop;
        shop.hero().params.money = c.money;
        for (const char* item : c.tried)
            shop.shop->on_select(item);
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.name;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.name;
        std::vector<std::string> owned;
        for (unsigned i = 0; i < shop.clothings().owned_count("atelie"); ++i)
            owned.push_back(shop.clothings().owned_name_at("atelie", i));
        EXPECT_EQ(owned, c.owned_after) << c.name;
        EXPECT_FLOAT_EQ(shop.hero().skill_value("charm"), c.charm_after) << c.name;
        for (const std::string& item : c.owned_after) {
            ASSERT_EQ(shop.clothings().worn_count("atelie"), 1u) << c.name;
            EXPECT_EQ(shop.clothings().worn_at("atelie", 0), item) << c.name;
        }
    }
}

TEST(ClothingShop, BuyingKeepsTheBoughtPartOnlyAndClosingRestoresTheRest)
{
    ClothingShop shop;
    shop.shop->on_select("hat_3");
    shop.shop->on_select("shirt_2");
    shop.shop->on_buy();
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_EQ(shop.image->part_set("hat"), 2);
    // An owned item is worn, free, and keeps its look.
    EXPECT_EQ(shop.shop->price(), 0.0f);
    shop.take_log();
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), Log{});
    shop.window.remove_tab("clothing");
    shop.shop.reset();
    EXPECT_FALSE(shop.image->recording());
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    // The hat was only tried on.
    EXPECT_EQ(shop.image->part_set("hat"), -1);
}

TEST(ClothingShop, ChoosingAnOwnedItemWearsItWithoutCharge)
{
    ClothingShop shop;
    shop.clothings().set_owned("atelie", "shirt_2", {});
    shop.shop->on_select("shirt_2");
    EXPECT_EQ(shop.shop->price(), 0.0f);
    ASSERT_EQ(shop.clothings().worn_count("atelie"), 1u);
    EXPECT_EQ(shop.clothings().worn_at("atelie", 0), "shirt_2");
    EXPECT_FLOAT_EQ(shop.hero().skill_value("strength"), 3);
    shop.shop->on_select("hat_3");
    shop.window.remove_tab("clothing");
    shop.shop.reset();
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_EQ(shop.image->part_set("hat"), -1);
}

// The tint paid for stays with the piece: an owned piece chosen again
// comes back in it, and the piece the hero has on is left as it is.
TEST(ClothingShop, AnOwnedItemComesBackInItsOwnColoursAndTheWornOneIsLeftAlone)
{
    ClothingShop shop;
    shop.shop->on_select("shirt_2");
    shop.tint("shirt", 0.4f);
    shop.shop->on_buy();
    ASSERT_TRUE(shop.clothings().is_owned("atelie", "shirt_2"));
    shop.shop->on_select("shirt_1");
    EXPECT_EQ(shop.image->part_set("shirt"), 0);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), -1) << "tried on in its set's colours";

    shop.shop->on_select("shirt_2");
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.4f) << "the colours it was bought with";
    ASSERT_EQ(shop.clothings().worn_count("atelie"), 1u);
    EXPECT_EQ(shop.clothings().worn_at("atelie", 0), "shirt_2");

    shop.tint("shirt", 0.7f);
    shop.shop->on_select("hat_3");
    shop.shop->on_select("shirt_2");
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.7f) << "the shirt on the hero is left alone";
    shop.window.remove_tab("clothing");
    shop.shop.reset();
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.7f);
}

TEST(ClothingShop, TakingOffAWornItemTakesBackWhatItAdded)
{
    // shirt_2 gives strength 3 while worn; at 9 of 10 it can add only 1.
    ClothingShop shop;
    shop.clothings().set_owned("atelie", "shirt_1", {});
    shop.clothings().set_owned("atelie", "shirt_2", {});
    shop.hero().set_skill_value("strength", 9);
    shop.shop->on_select("shirt_2");
    EXPECT_FLOAT_EQ(shop.hero().skill_value("strength"), 10);
    shop.shop->on_select("shirt_1");
    EXPECT_FLOAT_EQ(shop.hero().skill_value("strength"), 9);
}

} // namespace
