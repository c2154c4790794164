// The common catalogue form, shown on the food catalogue: lists and their
// repeats, lookups, edits that rebuild one level, records kept by callers,
// and the food catalogue's own presets, skills and saved selections.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/FoodsSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::FoodsSceneObject;

// Exercises a two-level catalogue through its food form: a list of groups, and in each group a
// list of items with their records. An edit of a list rebuilds the level below it, while an edit
// of a plain field changes the existing record in place. Records are handed out as shared
// pointers, so comparing pointers tells whether a level was rebuilt. Selections are separate
// state: they are saved and loaded with the object and do not depend on the properties.
const char* const foods_town_xml = R"(<root><scenes><town>
    <foods groups="menu; drinks ;">
        <menu foods="bread; soup; bread">
            <bread price="3" time="1" morale="2" food="true" bonus_name="fed" skills="health; charm">
                <skills><health value="1.5"/></skills>
            </bread>
            <soup food="false"/>
        </menu>
        <drinks foods="tea"/>
    </foods>
</town></scenes></root>)";

class FoodsTest : public ::testing::Test
{
protected:
    Town town{foods_town_xml};
    boost::shared_ptr<FoodsSceneObject> foods = town.add<FoodsSceneObject>();
};

TEST_F(FoodsTest, GroupsAndItemsFollowTheirListsInOrder)
{
    // The list is written "menu; drinks ;": blanks around a name are dropped and the separator at
    // the end adds no further name.
    EXPECT_EQ(foods->group_names(), (std::vector<std::string>{"menu", "drinks"}));
    EXPECT_EQ(foods->group_item_count("menu"), 3u);
    EXPECT_EQ(foods->group_item_count("drinks"), 1u);
    EXPECT_EQ(foods->group_item_count("nothing"), 0u);
    // A repeated name counts twice and gives one record.
    EXPECT_EQ(foods->item_at("menu", 0), foods->item_at("menu", 2));
    EXPECT_EQ(foods->item_at("menu", 1)->name, "soup");
    EXPECT_THROW(foods->item_at("menu", 3), std::out_of_range);
    // An unknown group gives an empty pointer whatever the index; the exception is kept for a
    // known group with an index past its end.
    EXPECT_FALSE(foods->item_at("nothing", 7));
    EXPECT_FALSE(foods->find_item("menu", "tea"));
    EXPECT_FALSE(foods->find_item("nothing", "tea"));
    // Caught by hand because EXPECT_THROW checks just the type, and here the text matters as well.
    try {
        foods->item_at("drinks", 1);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST_F(FoodsTest, RecordsTakeTheirPropertiesAndPresets)
{
    const auto bread = foods->find_item("menu", "bread");
    ASSERT_TRUE(bread);
    EXPECT_FLOAT_EQ(bread->price, 3.0f);
    EXPECT_FLOAT_EQ(bread->time, 1.0f);
    EXPECT_FLOAT_EQ(bread->morale, 2.0f);
    EXPECT_TRUE(bread->food);
    EXPECT_EQ(bread->bonus_name, "fed");
    // Charm is in the skills list but has no value node, so it enters the table with 0.
    EXPECT_EQ(bread->skills, (std::map<std::string, float>{{"charm", 0.0f}, {"health", 1.5f}}));

    // Tea is listed without a node of its own, so its fields show the presets: price 100, time 5,
    // morale 5, and food true.
    const auto tea = foods->find_item("drinks", "tea");
    ASSERT_TRUE(tea);
    EXPECT_FLOAT_EQ(tea->price, 100.0f);
    EXPECT_FLOAT_EQ(tea->time, 5.0f);
    EXPECT_FLOAT_EQ(tea->morale, 5.0f);
    EXPECT_TRUE(tea->food);
    EXPECT_TRUE(tea->bonus_name.empty());
    EXPECT_TRUE(tea->skills.empty());
    // Soup shows the opposite case, where a written value overrides the preset of true.
    EXPECT_FALSE(foods->find_item("menu", "soup")->food);
}

TEST_F(FoodsTest, AFieldEditLandsInTheLiveRecordOnly)
{
    const auto bread = foods->find_item("menu", "bread");
    Town::edit("root/scenes/town/foods/menu/bread", "price", "7.5");
    // The same pointer comes back, so the edit went into the existing record and callers who hold
    // it see the new price.
    EXPECT_EQ(foods->find_item("menu", "bread"), bread);
    EXPECT_FLOAT_EQ(bread->price, 7.5f);
    // A skill's value alone waits for the next skills delivery.
    Town::edit("root/scenes/town/foods/menu/bread/skills/health", "value", "4");
    EXPECT_FLOAT_EQ(bread->skills["health"], 1.5f);
    // The new list drops charm and reads health afresh, which is when the value 4 written above
    // arrives.
    Town::edit("root/scenes/town/foods/menu/bread", "skills", "health");
    EXPECT_EQ(bread->skills, (std::map<std::string, float>{{"health", 4.0f}}));
}

TEST_F(FoodsTest, AnItemsEditRebuildsItsGroupAndKeptRecordsStayAlive)
{
    const auto bread = foods->find_item("menu", "bread");
    const auto tea = foods->find_item("drinks", "tea");
    // Only the edited group is rebuilt: bread is gone from menu, while tea in drinks is still the
    // same record.
    Town::edit("root/scenes/town/foods/menu", "foods", "soup");
    EXPECT_EQ(foods->group_item_count("menu"), 1u);
    EXPECT_FALSE(foods->find_item("menu", "bread"));
    EXPECT_EQ(foods->find_item("drinks", "tea"), tea);
    // The record handed out before the edit is still whole, and an edit of
    // its old property reaches it without harm.
    EXPECT_FLOAT_EQ(bread->price, 3.0f);
    EXPECT_EQ(bread->skills.size(), 2u);
    Town::edit("root/scenes/town/foods/menu/bread", "price", "9");
    Town::edit("root/scenes/town/foods/menu/bread", "skills", "charm");
    EXPECT_EQ(bread->name, "bread");

    Town::edit("root/scenes/town/foods", "groups", "drinks");
    EXPECT_EQ(foods->group_names(), (std::vector<std::string>{"drinks"}));
    // An edit of the group list rebuilds the groups that remain as well, so tea is a new record.
    // The old one is still held here, so the new one cannot have taken its address.
    EXPECT_NE(foods->find_item("drinks", "tea"), tea);
    EXPECT_EQ(tea->name, "tea");
}

TEST_F(FoodsTest, SplitRulesAndRepeatedGroups)
{
    // An empty piece between two separators counts as a name, unlike the one after a final
    // separator. Drinks appears twice among the four names but once in the map, which leaves three
    // groups.
    Town::edit("root/scenes/town/foods", "groups", "drinks;;menu; drinks");
    EXPECT_EQ(foods->group_names(), (std::vector<std::string>{"drinks", "", "menu", "drinks"}));
    EXPECT_EQ(foods->groups().size(), 3u);
    EXPECT_EQ(foods->groups().at("")->holder->orvel::properties::PropertyHolder::name(),
              "root/scenes/town/foods/");
    // An empty list gives no names at all, not one empty name.
    Town::edit("root/scenes/town/foods", "groups", "");
    EXPECT_TRUE(foods->group_names().empty());
}

TEST_F(FoodsTest, DeactivateKeepsTheSelectionsAndAReactivationReadsAgain)
{
    foods->selected_items["menu"] = "soup";
    // Leaving the scene clears what was read from the properties; the selection made by the user
    // of the catalogue stays. Joining again reads the lists from the start.
    town.scene->remove_object(foods.get());
    EXPECT_TRUE(foods->group_names().empty());
    EXPECT_FALSE(foods->find_item("menu", "bread"));
    EXPECT_EQ(foods->selected_item("menu"), "soup");
    EXPECT_EQ(foods->selected_item("drinks"), "");
    town.scene->add_object(foods);
    EXPECT_EQ(foods->group_item_count("menu"), 3u);
}

TEST_F(FoodsTest, SelectionsRoundTripAndOlderBlocksReadAsFarAsTheyGo)
{
    foods->selected_items = {{"menu", "bread"}, {"drinks", "tea"}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { foods->write(out); });
    // Loaded without a scene, since the selections need no properties to be read.
    FoodsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.selected_items, foods->selected_items);

    FoodsSceneObject old;
    old.selected_items = {{"kept", "x"}};
    // A version 0 block ends after its header, so the selection set beforehand is left as it was.
    EXPECT_EQ(load_into(old, header_only(0)), "");
    EXPECT_EQ(old.selected_items, (std::map<std::string, std::string>{{"kept", "x"}}));

    const std::string empty = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
    });
    // From version 1 the block carries the selections. A count of 0 is therefore a real value and
    // replaces the kept entry with an empty map.
    EXPECT_EQ(load_into(old, empty), "");
    EXPECT_TRUE(old.selected_items.empty());

    FoodsSceneObject newer;
    EXPECT_EQ(load_into(newer, header_only(2)), newer_text(2, 1));
}

TEST(FoodsWithoutProperties, ACatalogueWithoutItsManagerStaysEmpty)
{
    Town town("<root/>");
    auto foods = boost::make_shared<FoodsSceneObject>();
    // A scene whose name has no property manager.
    auto other = boost::make_shared<sun_vale::Scene>("elsewhere");
    town.game->add_object(other);
    other->add_object(foods);
    EXPECT_TRUE(foods->group_names().empty());
    EXPECT_EQ(foods->group_item_count("menu"), 0u);
    EXPECT_EQ(foods->selected_item("menu"), "");
}

TEST(FoodsKeptRecord, OutlivesItsCatalogueAndThePropertyManager)
{
    // Declared outside the block so that it holds the last reference once the catalogue and the
    // town have been destroyed.
    FoodsSceneObject::FoodPtr kept;
    {
        Town town(foods_town_xml);
        auto foods = town.add<FoodsSceneObject>();
        kept = foods->find_item("menu", "bread");
        town.scene->remove_object(foods.get());
    }
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->price, 3.0f);
    // Releasing the record is part of the check: it has to come apart with its property manager
    // already gone.
    kept.reset();
}

} // namespace
