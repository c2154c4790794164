// The goods catalogue: records with their tables, owning goods (the hero
// changed once each way), the enable action, the owned-items count, and its
// saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/GoodsSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::GoodsSceneObject;

// Checks the goods catalogue from its records to its saved block, with a hero that records the
// changes it receives. A record gathers several tables from nested nodes: improved skills with a
// value and a maximum, defence, sleep and relax skills, and actions. Adding an owned item applies
// its improved skills to the hero and removing it applies them negated, both once however often
// the call is repeated. Tests that need just the sets of names fill them directly, which leaves
// the hero alone.
const char* const goods_town_xml = R"(<root><scenes><town>
    <goods groups="shop; other" morale_bonus="3">
        <shop goods="ring; hat; ring">
            <ring price="40" enabled="false" inventory="true" buy_once="false" defence="fire; ice">
                <improved_skills skills="charm; health"><charm value="2" max_value="5"/></improved_skills>
                <defence><fire value="0.5"/></defence>
                <sleep skills="health"><health value="1"/></sleep>
                <relax skills="charm"/>
                <actions actions="set_mark"><set_mark name="ring_worn"/></actions>
            </ring>
        </shop>
        <other goods="cup"/>
    </goods>
</town></scenes></root>)";

class GoodsTest : public ::testing::Test
{
protected:
    Town town{goods_town_xml};
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<GoodsSceneObject> goods = town.add<GoodsSceneObject>();
};

TEST_F(GoodsTest, RecordsTheirTablesAndPresets)
{
    const auto ring = goods->find_item("shop", "ring");
    ASSERT_TRUE(ring);
    EXPECT_FLOAT_EQ(ring->price, 40.0f);
    EXPECT_FALSE(ring->enabled);
    EXPECT_TRUE(ring->inventory);
    EXPECT_FALSE(ring->buy_once);
    ASSERT_EQ(ring->improved_skills.size(), 2u);
    EXPECT_FLOAT_EQ(ring->improved_skills["charm"].value, 2.0f);
    EXPECT_FLOAT_EQ(ring->improved_skills["charm"].max_value, 5.0f);
    // Health is listed without a node, so it takes the presets, value 0 and maximum 10, beside
    // charm's written 2 and 5.
    EXPECT_FLOAT_EQ(ring->improved_skills["health"].value, 0.0f);
    EXPECT_FLOAT_EQ(ring->improved_skills["health"].max_value, 10.0f);
    EXPECT_EQ(ring->defence, (std::map<std::string, float>{{"fire", 0.5f}, {"ice", 0.0f}}));
    EXPECT_EQ(ring->sleep_skills, (std::map<std::string, float>{{"health", 1.0f}}));
    // A name in the relax list without a value node still enters the table, with 0.
    EXPECT_EQ(ring->relax_skills, (std::map<std::string, float>{{"charm", 0.0f}}));
    ASSERT_EQ(ring->actions.size(), 1u);
    EXPECT_EQ(ring->actions[0]->name, "set_mark");
    EXPECT_FLOAT_EQ(goods->morale_bonus, 3.0f);

    // Hat has no node of its own and shows the presets, which are the opposite of ring's three
    // flags.
    const auto hat = goods->find_item("shop", "hat");
    ASSERT_TRUE(hat);
    EXPECT_FLOAT_EQ(hat->price, 100.0f);
    EXPECT_TRUE(hat->enabled);
    EXPECT_FALSE(hat->inventory);
    EXPECT_TRUE(hat->buy_once);
    EXPECT_TRUE(hat->improved_skills.empty() && hat->defence.empty() && hat->actions.empty());
}

TEST_F(GoodsTest, DefenceKeepsDroppedNamesAndSkillListsReplaceTheirTables)
{
    const auto ring = goods->find_item("shop", "ring");
    Town::edit("root/scenes/town/goods/shop/ring", "defence", "ice");
    // Fire was dropped from the list but stays in the table, so two names remain. The skill tables
    // below behave differently: their lists replace the content.
    EXPECT_EQ(ring->defence.size(), 2u);
    Town::edit("root/scenes/town/goods/shop/ring/improved_skills", "skills", "health");
    EXPECT_EQ(ring->improved_skills.count("charm"), 0u);
    // The emptied list clears the table, and the record held since before the edit shows it.
    Town::edit("root/scenes/town/goods/shop/ring/sleep", "skills", "");
    EXPECT_TRUE(ring->sleep_skills.empty());
}

TEST_F(GoodsTest, OwningChangesTheHeroOnceEachWay)
{
    goods->add_owned("shop", "ring");
    goods->add_owned("shop", "ring");
    // Ghost has no record in the shop, so there is nothing to apply. It does not become owned
    // either: the set is empty at the end once ring alone has been removed.
    goods->add_owned("shop", "ghost");
    using Change = std::tuple<std::string, float, float>;
    // One entry for each improved skill, in name order, with value and maximum: charm 2 and 5,
    // health 0 and 10.
    EXPECT_EQ(hero->changes, (std::vector<Change>{{"charm", 2.0f, 5.0f}, {"health", 0.0f, 10.0f}}));
    EXPECT_TRUE(goods->contains("shop", "ring"));
    EXPECT_EQ(town.scene->goods_recorded("shop", "ring"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->goods_recorded("shop", "hat"), std::optional<bool>(false));

    hero->changes.clear();
    // Hat is in the catalogue but not owned, so removing it must not change the hero.
    goods->remove_owned("shop", "hat");
    EXPECT_TRUE(hero->changes.empty());
    goods->remove_owned("shop", "ring");
    goods->remove_owned("shop", "ring");
    // Both numbers are negated, so the sum over owning and giving up is 0. The -0.0 of health
    // compares equal to 0.0.
    EXPECT_EQ(hero->changes, (std::vector<Change>{{"charm", -2.0f, -5.0f}, {"health", -0.0f, -10.0f}}));
    EXPECT_TRUE(goods->owned_items.empty());
}

TEST_F(GoodsTest, HasOwnedItemsCountsAnyOrAll)
{
    goods->owned_items = {{"shop", {"ring", "hat"}}};
    // A needed count of 0 asks for the whole list; a larger one is the least number of owned ids.
    struct Case
    {
        std::vector<std::string> ids;
        unsigned needed;
        bool result;
    };
    // Traced with ring and hat owned: {ring, cup} has one hit, enough for 1 but not for the whole
    // list. {ring, ring} passes as a whole list, since a repeated id does no harm. {ring} cannot
    // reach 2, and an empty list is false even with 0 needed.
    const std::vector<Case> cases = {
        {{}, 0, false},
        {{}, 1, false},
        {{"ring", "cup"}, 1, true},
        {{"ring", "cup"}, 0, false},
        {{"ring", "hat"}, 0, true},
        {{"ring", "ring"}, 0, true},
        {{"cup"}, 1, false},
        {{"ring"}, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sun_vale::has_owned_items(*goods, "shop", c.ids, c.needed), c.result)
            << c.ids.size() << c.needed;
}

TEST_F(GoodsTest, IndexOfAndTheEnableAction)
{
    // Ring stands at 0 and 2 in the list; the first position is given.
    EXPECT_EQ(goods->index_of("shop", "ring"), 0u);
    EXPECT_EQ(goods->index_of("shop", "hat"), 1u);
    // An item that is not in the group also gives 0, the same as the first item, so the index
    // alone does not tell whether the item exists.
    EXPECT_EQ(goods->index_of("shop", "cup"), 0u);
    EXPECT_EQ(goods->index_of("nothing", "cup"), 0u);

    town.send(action("enable_goods", {{"group_name", "shop"}, {"item_name", "ring"}, {"enable", "true"}}));
    // Without the enable property the action does not enable hat, and ring stays the sole entry.
    town.send(action("enable_goods", {{"group_name", "shop"}, {"item_name", "hat"}}));
    EXPECT_EQ(goods->enabled_items, (sun_vale::StringSetMap{{"shop", {"ring"}}}));
    // A value other than "true", here "yes", takes the item out again, and the group's entry goes
    // with its last item.
    town.send(action("enable_goods", {{"group_name", "shop"}, {"item_name", "ring"}, {"enable", "yes"}}));
    EXPECT_TRUE(goods->enabled_items.empty());
    // Inactive, the catalogue hears nothing.
    town.scene->remove_object(goods.get());
    town.send(action("enable_goods", {{"group_name", "shop"}, {"item_name", "ring"}, {"enable", "true"}}));
    EXPECT_TRUE(goods->enabled_items.empty());
}

TEST_F(GoodsTest, TheStateRoundTripsAndOlderBlocksReadAsFarAsTheyGo)
{
    goods->owned_items = {{"shop", {"ring"}}};
    goods->enabled_items = {{"shop", {"hat"}}};
    goods->selected_items = {{"shop", "ring"}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { goods->write(out); });
    GoodsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.owned_items, goods->owned_items);
    EXPECT_EQ(back.enabled_items, goods->enabled_items);
    EXPECT_EQ(back.selected_items, goods->selected_items);

    for (int version = 0; version <= 2; ++version) {
        const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            // Owned items have been there since version 0 and enabled ones since version 1, so the
            // loop writes one set for version 0 and two for the later ones.
            for (int set = 0; set <= std::min(version, 1); ++set) {
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_raw32(std::int32_t{1});
                out.write_string("x");
            }
            // Version 2 adds the selected item of each group, stored as pairs of strings.
            if (version >= 2) {
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_string("x");
            }
        });
        GoodsSceneObject target;
        // Marker entries show which fields a block leaves alone. Version 0 keeps both, version 1
        // replaces the enabled set, and version 2 replaces the selections too.
        target.enabled_items = {{"before", {}}};
        target.selected_items = {{"before", "x"}};
        EXPECT_EQ(load_into(target, old), "") << version;
        EXPECT_EQ(target.owned_items.count("g"), 1u) << version;
        EXPECT_EQ(target.enabled_items.count(version >= 1 ? "g" : "before"), 1u) << version;
        EXPECT_EQ(target.selected_items.count(version >= 2 ? "g" : "before"), 1u) << version;
    }
    GoodsSceneObject newer;
    // The newest version read is 2, so a header with 3 is answered with the refusal text.
    EXPECT_EQ(load_into(newer, header_only(3)), newer_text(3, 2));
}

} // namespace
