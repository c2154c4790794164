// The pet tab: the purchase's dispatch order, one pet per sub-group, the
// owned marks, groups clearing the selection, and the requirement hint.
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"

#include "ScrollShopsTestSupport.h"

#include "orvel_kiln_gui/controls/InputEvents.h"

#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace {

using PetShop = ash_hollow_test::ScrollShop<orvel::kiln_game::ash_hollow::PetsScrollTreeControl>;
using Log = std::vector<std::string>;

// Every row runs in a new shop, and the whole log is compared, so an extra or a swapped entry
// fails as well as a missing one.
TEST(PetShop, BuysWithMoneySpentBeforePetBuyed)
{
    struct Case
    {
        const char* item;
        float money;
        bool owned_before;
        Log log;
        float money_after;
    };
    // cat_1 costs 20, so 100 becomes 80. The dog costs 40: exactly 40 is enough and leaves 0,
    // while 39 is refused and stays 39.
    const Case cases[] = {
        {"cat_1", 100, false, {"stat:buy&name=cat_1", "money_spent:market:20", "pet_buyed:zoo:cat_1"}, 80},
        {"dog", 40, false, {"stat:buy&name=dog", "money_spent:market:40", "pet_buyed:zoo:dog"}, 0},
        {"dog", 39, false, {"stat:buy&name=dog", "message_path:root/common/@not_enough_money", "no_money_help"}, 39},
        // The money is checked before the ownership.
        {"dog", 39, true, {"stat:buy&name=dog", "message_path:root/common/@not_enough_money", "no_money_help"}, 39},
        {"dog", 100, true, {"stat:buy&name=dog", "message:Owned"}, 100},
    };
    for (const Case& c : cases) {
        PetShop shop("zoo");
        if (c.owned_before)
            shop.town.scene->pets->add_pet("zoo", c.item);
        shop.hero().params.money = c.money;
        shop.shop->on_select(c.item);
        // Drops what the selection logged, so that the comparison starts at on_buy().
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.item << " " << c.money;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.item;
        // Fails only when money was taken and no pet came. Where the money is unchanged it holds
        // whether or not the pet is there.
        EXPECT_TRUE(shop.town.scene->pets->contains("zoo", c.item) || c.money_after == c.money) << c.item;
    }
}

// cat_1 and cat_2 share a sub-group, so the second replaces the first, while the parrot belongs to
// another one. Charm reads 3 after the first purchase and still 3 after the replacement: losing a
// pet does not take back what it gave.
TEST(PetShop, OnePetPerSubGroupAndWhatTheFirstGaveStays)
{
    PetShop shop("zoo");
    auto& pets = *shop.town.scene->pets;
    shop.hero().change_param("charm", 1, 10);
    shop.shop->on_buy_item("cat_1");
    EXPECT_FLOAT_EQ(shop.hero().skill_value("charm"), 3) << "the pet's skills, once";
    shop.shop->on_buy_item("parrot");
    shop.shop->on_buy_item("cat_2");
    EXPECT_FALSE(pets.contains("zoo", "cat_1"));
    EXPECT_TRUE(pets.contains("zoo", "cat_2"));
    EXPECT_TRUE(pets.contains("zoo", "parrot")) << "another sub-group stays";
    EXPECT_FLOAT_EQ(shop.hero().skill_value("charm"), 3);
    shop.shop->on_update(0);
    // Both cats count five spots but not the same five. An unowned pet has back, icon, title,
    // price and coins; the owned and selected one swaps price and coins for exist_icon and the
    // selection mark.
    EXPECT_EQ(shop.spot_count("cat_1"), 5u) << "price and coins again";
    EXPECT_EQ(shop.spot_count("cat_2"), 5u) << "owned and selected: exist_icon and selected, no price";
}

TEST(PetShop, APetOwnedInAnotherGroupIsMarkedButStillSold)
{
    PetShop shop("zoo");
    // The dog is added to the farm before init_buttons(), which rebuilds the buttons with the
    // mark. That makes the five usual spots plus exist_icon, while the parrot keeps the plain
    // five.
    shop.town.scene->pets->add_pet("farm", "dog");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.spot_count("dog"), 6u) << "back, icon, title, price, coins, exist_icon";
    EXPECT_EQ(shop.spot_count("parrot"), 5u);
    shop.shop->on_buy_item("dog");
    EXPECT_TRUE(shop.town.scene->pets->contains("zoo", "dog"));
    EXPECT_TRUE(shop.town.scene->pets->contains("farm", "dog"));
}

TEST(PetShop, OpeningAGroupClearsTheSelectionUnlessAHintIsShown)
{
    PetShop shop("zoo");
    shop.shop->on_select("dog");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 40);
    shop.shop->toggle_group("cats");
    EXPECT_EQ(shop.shop->selected_item_name(), "");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 0);
    shop.take_log();
    // Even the "stat:buy" entry is missing here, although refused purchases do log it, so an empty
    // selection stops before the statistics.
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), Log{}) << "nothing selected buys nothing";

    PetShop hinted("zoo");
    // The target has to be set before init_buttons(), which turns it into the selection. By the
    // end of the following on_update() the group "cats" is open and the selection is still there,
    // whereas toggle_group() above cleared it.
    hinted.town.scene->requirements_helper->set_target("market", "pets", "zoo", "cats", "cat_2");
    hinted.shop->init_buttons();
    EXPECT_EQ(hinted.shop->selected_item_name(), "cat_2");
    hinted.shop->on_update(0);
    EXPECT_EQ(hinted.shop->open_group_name(), "cats");
    EXPECT_EQ(hinted.shop->selected_item_name(), "cat_2");
}

TEST(PetShop, SubGroupsShowOnlyWithListedPets)
{
    PetShop shop("zoo");
    EXPECT_EQ(shop.shop->items().count("birds"), 1u);
    // Disabled items are kept by group and then by pet name, and the list is rebuilt by
    // init_buttons(). With the parrot disabled "birds" has nothing to list, so it leaves items()
    // but keeps its entry in group_buttons().
    shop.town.scene->disabled_scroll_items()["zoo"].insert("parrot");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->items().count("birds"), 0u);
    EXPECT_EQ(shop.shop->group_buttons().count("birds"), 1u) << "kept for its look";
}

} // namespace

namespace {

TEST(PetShop, TheHoveredPetShowsItsTooltipOnce)
{
    PetShop shop("zoo");
    // The cat's sub-group is opened before its button's position is read.
    shop.shop->toggle_group("cats");
    const auto& cat = *shop.shop->buttons().at("cat_1")->button;
    orvel::kiln::Input input;
    // Two pixels in from the button's corner, so that the point lies within the button and not on
    // its edge.
    input.set_cursor_position(cat.absolute_position().x + 2, cat.absolute_position().y + 2);
    shop.take_log();
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    // Two equal events give one clear and one set, in that order: staying over the same pet does
    // not set the tooltip again.
    EXPECT_EQ(shop.take_log(), (Log{"tooltip:clear", "tooltip:set"}));
    EXPECT_EQ(shop.host.anchor, input.cursor_position()) << "at the cursor";
}

} // namespace
