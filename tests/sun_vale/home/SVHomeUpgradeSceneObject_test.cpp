// The home-upgrade object: the items of each level, buying through the
// levels, the repair list, the functions that tasks open, the kind-checking
// cast and its saved block in both versions.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/scene/SceneObjectsCreator.h"

#include "orvel/StreamContainers.h"

#include <typeinfo>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::SVHomeUpgradeSceneObject;

// Item b has no node of its own, so it shows the default price. The levels stop at 1 and go on at
// 10, which gives both an end of upgrades at level 2 and a two-digit level name.
const char* const home_upgrade_town_xml = R"(<root><scenes><town><home>
    <repair repair_part_names="roof; door"/>
    <upgrades>
        <level_0 upgrade_items="a; b"><a price="250"/></level_0>
        <level_1 upgrade_items="c"/>
        <level_10 upgrade_items="x"/>
    </upgrades>
</home></town></scenes></root>)";

class HomeUpgradeTest : public ::testing::Test
{
protected:
    // The order matters: the upgrade object is made by town.add(), and it reads the properties
    // that the town has loaded.
    Town town{home_upgrade_town_xml};
    boost::shared_ptr<SVHomeUpgradeSceneObject> upgrade = town.add<SVHomeUpgradeSceneObject>();
};

TEST_F(HomeUpgradeTest, BindsTheCurrentLevelAndTheRepairList)
{
    EXPECT_EQ(upgrade->item_names, (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(upgrade->find_item("a"), nullptr);
    EXPECT_FLOAT_EQ(upgrade->find_item("a")->price, 250.0f);
    // No price is given for b, so the default of 1000 applies.
    EXPECT_FLOAT_EQ(upgrade->find_item("b")->price, 1000.0f);
    // Item c belongs to level 1 and cannot be found while level 0 is the current one.
    EXPECT_EQ(upgrade->find_item("c"), nullptr);
    EXPECT_EQ(upgrade->repair_part_names, (std::vector<std::string>{"roof", "door"}));
    // An edit in the developer window takes effect at once.
    Town::edit("root/scenes/town/home/upgrades/level_0/a", "price", "99");
    EXPECT_FLOAT_EQ(upgrade->find_item("a")->price, 99.0f);
}

TEST_F(HomeUpgradeTest, BuyingTheLastItemAdvancesTheLevel)
{
    EXPECT_FALSE(upgrade->buy_item("ghost"));
    EXPECT_TRUE(upgrade->bought_items.empty());
    // The result tells whether the level advanced, not whether the item was bought: a is recorded
    // here although the call returns false.
    EXPECT_FALSE(upgrade->buy_item("a"));
    EXPECT_FALSE(upgrade->buy_item("a"));
    // Buying a twice leaves one entry, so a repeated purchase cannot complete a level with b still
    // missing.
    EXPECT_EQ(upgrade->bought_items.size(), 1u);
    EXPECT_TRUE(upgrade->buy_item("b"));
    EXPECT_EQ(upgrade->level, 1);
    // The bought items count for one level only and are cleared when it is completed.
    EXPECT_TRUE(upgrade->bought_items.empty());
    EXPECT_EQ(upgrade->item_names, (std::vector<std::string>{"c"}));
    EXPECT_EQ(sun_vale::find_home_level(*town.scene)->current_level(), 1u);
    EXPECT_TRUE(upgrade->buy_item("c"));
    // Level 2 has no node: the end of all upgrades, nothing more to buy.
    EXPECT_EQ(upgrade->level, 2);
    EXPECT_TRUE(upgrade->item_names.empty());
    // With no items left to complete, a further purchase changes nothing, so the level cannot run
    // on past the end.
    EXPECT_FALSE(upgrade->buy_item("c"));
}

TEST_F(HomeUpgradeTest, LevelNodeNamesTheNumberWithoutLeadingZeros)
{
    upgrade->level = 10;
    // Setting the level by hand does not reload the items, so this call is needed before they are
    // checked. The level 10 becomes the node name "level_10".
    upgrade->load_upgrade_items();
    EXPECT_EQ(upgrade->item_names, (std::vector<std::string>{"x"}));
}

TEST_F(HomeUpgradeTest, EnableHomeFunctionNeedsANonEmptyName)
{
    town.send(action("enable_home_function", {{"name", "kitchen"}}));
    town.send(action("enable_home_function", {{"name", ""}}));
    town.send(action("enable_home_function", {}));
    // The name alone is not enough: an action with another id is ignored even when it carries a
    // function's name.
    town.send(action("other", {{"name", "repair"}}));
    EXPECT_EQ(upgrade->enabled_functions, (std::set<std::string>{"kitchen"}));
}

TEST_F(HomeUpgradeTest, DeactivationKeepsTheBoughtState)
{
    upgrade->buy_item("a");
    town.send(action("enable_home_function", {{"name", "upgrade"}}));
    upgrade->deactivate();
    // Deactivation drops what was read from the properties and can be read again. What the player
    // has reached, the bought items and enabled functions, is kept.
    EXPECT_TRUE(upgrade->item_names.empty());
    EXPECT_TRUE(upgrade->items.empty());
    EXPECT_FALSE(upgrade->items_holder);
    EXPECT_EQ(upgrade->bought_items, (std::set<std::string>{"a"}));
    EXPECT_EQ(upgrade->enabled_functions, (std::set<std::string>{"upgrade"}));
    // No handler while inactive.
    town.send(action("enable_home_function", {{"name", "repair"}}));
    EXPECT_EQ(upgrade->enabled_functions.count("repair"), 0u);
    upgrade->activate();
    // Both items are listed again although a is already bought: item_names is the level's full
    // list, and purchases are recorded only in bought_items.
    EXPECT_EQ(upgrade->item_names.size(), 2u);
}

TEST_F(HomeUpgradeTest, SavedBlockKeepsLevelBoughtItemsAndFunctions)
{
    // b is bought before a, as the order within a level is free. One item is missing, so the level
    // stays 0 and the bought set is not empty when saved.
    upgrade->buy_item("b");
    upgrade->initialised = true;
    upgrade->enabled_functions = {"kitchen", "repair"};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { upgrade->write(out); });
    SVHomeUpgradeSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.level, 0);
    EXPECT_EQ(back.bought_items, (std::set<std::string>{"b"}));
    EXPECT_TRUE(back.initialised);
    EXPECT_EQ(back.enabled_functions, upgrade->enabled_functions);
}

TEST(HomeUpgradeBlocks, VersionZeroReadsWithoutFunctions)
{
    SVHomeUpgradeSceneObject source;
    source.level = 3;
    source.bought_items = {"x"};
    // Version 7 stands for any later number: it is read in the same way as version 1.
    for (const int version : {0, 7}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            // The block is written by hand in the order read() expects: level, bought items, the
            // two images and the flag. The set of functions follows only from version 1 on.
            out.write_raw32(std::int32_t{3});
            orvel::io::write_string_set(out, source.bought_items);
            source.home_image.write(out);
            source.kitchen_image.write(out);
            out.write_bool(true);
            if (version >= 1)
                orvel::io::write_string_set(out, {"kitchen"});
        });
        SVHomeUpgradeSceneObject back;
        // The old entry shows what read() does with the set: version 0 does not touch it, while a
        // later version replaces it and does not add to it.
        back.enabled_functions = {"stale"};
        EXPECT_EQ(load_into(back, bytes), "") << version;
        EXPECT_EQ(back.level, 3);
        EXPECT_EQ(back.bought_items, source.bought_items);
        EXPECT_TRUE(back.initialised);
        EXPECT_EQ(back.enabled_functions,
                  version >= 1 ? std::set<std::string>{"kitchen"} : std::set<std::string>{"stale"});
    }
}

TEST(HomeUpgradeCast, ChecksTheKind)
{
    sun_vale::SceneObjectsCreator creator;
    boost::shared_ptr<sun_vale::HomeUpgradeSceneObject> made(creator.create_home_upgrade().release());
    ASSERT_TRUE(made);
    // The cast returns the same object, not a copy, so changes made through it reach the scene's
    // upgrade object.
    EXPECT_EQ(sun_vale::to_sv_home_upgrade(made).get(), made.get());
    const auto other = boost::make_shared<sun_vale::HomeUpgradeSceneObject>();
    EXPECT_THROW(sun_vale::to_sv_home_upgrade(other), std::bad_cast);
}

} // namespace
