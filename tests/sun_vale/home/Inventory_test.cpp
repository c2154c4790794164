// The inventory and its items on a scene that adds one directly (the first
// layer's scene makes none): stacking by slot name, counts, the queued
// removals, the inventory actions, potions and the saved blocks.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/logic/SceneResourcesObject.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::InventoryItemSceneObject;
using sun_vale::InventorySceneObject;

// Each name in "actions" selects the child node of the same name. The suffixes _1 and _2 let one
// potion hold several skill changes, and the last action makes the potion ask for its own removal.
const char* const inventory_town_xml = R"(<root><scenes><town>
    <shop><potion_award>
        <inventory_use_actions actions="change_skills; change_skills_1; change_skills_2; remove_from_inventory">
            <change_skills name="magic_units" value="10"/>
            <change_skills_1 name="morale" value="3"/>
            <change_skills_2 name="health" value="7"/>
            <remove_from_inventory name="big_potion"/>
        </inventory_use_actions>
    </potion_award></shop>
</town></scenes></root>)";

// Fixture that turns the actions sent by the inventory and its items into short lines in `log`, so
// a test can compare both what was sent and in which order.
class InventoryTest : public ::testing::Test
{
protected:
    InventoryTest()
    {
        auto& bus = town.session->dispatcher();
        // `id` is captured by value. It points to a string literal, so it stays valid after the
        // loop has ended and the handler runs later.
        for (const char* id : {"inventory_item_added", "inventory_item_removed"})
            bus.register_handler(logic::ActionId(id), [this, id](const logic::BaseAction& a) {
                // The cast is unchecked and relies on the action id: whatever is sent under these
                // two ids has to be an InventoryItemAction.
                const auto& item = static_cast<const sun_vale::InventoryItemAction&>(a);
                // A trailing "!" marks an item added with show_modal, for example
                // "inventory_item_added:key!".
                log.push_back(std::string(id) + ":" + item.name + (item.show_modal ? "!" : ""));
            });
        bus.register_handler(logic::ActionId("get_stat_param_effect"), [this](const logic::BaseAction& a) {
            log.push_back("effect:" + static_cast<const sun_vale::GetStatParamEffectEvent&>(a).name);
        });
        bus.register_handler(logic::ActionId("custom_action"), [this](const logic::BaseAction& a) {
            const auto& custom = static_cast<const sun_vale::CustomAction&>(a).properties;
            std::string value;
            custom.get_value("value", value);
            // This is a prefix test: it matches "change_skills", "change_skills_1" and
            // "change_skills_2", and keeps "remove_from_inventory", which is also a custom action,
            // out of the log.
            if (custom.name.rfind("change_skills", 0) == 0)
                log.push_back("change:" + value);
        });
    }
    boost::shared_ptr<InventoryItemSceneObject> item(const std::string& name, const std::string& slot)
    {
        return boost::make_shared<InventoryItemSceneObject>(name, slot);
    }
    void add_potions(int count)
    {
        // The slot name is left empty, and the items then land in a slot named after the item,
        // "big_potion". The use actions are read from the node under "prop_base" in the "town"
        // properties.
        town.send(action("add_inventory_item", {{"name", "big_potion"},
                                                {"slot_name", ""},
                                                {"count", std::to_string(count)},
                                                {"show_modal", "false"},
                                                {"prop_base", "root/scenes/town/shop/potion_award"},
                                                {"property_manager_id", "town"}}));
    }

    // The town has to be declared before the inventory, because the inventory's initialiser calls
    // town.add().
    Town town{inventory_town_xml};
    boost::shared_ptr<InventorySceneObject> inventory = town.add<InventorySceneObject>();
    std::vector<std::string> log;
};

TEST_F(InventoryTest, ItemsStackBySlotName)
{
    inventory->add_item(item("red", "gems"), false);
    inventory->add_item(item("key", "keys"), true);
    inventory->add_item(item("blue", "gems"), false);
    // Three items make two slots, since "red" and "blue" share the slot name "gems".
    ASSERT_EQ(inventory->slots.size(), 2u);
    EXPECT_EQ(inventory->slot_item_count("gems"), 2u);
    EXPECT_EQ(inventory->item_count("gems", "red"), 1);
    EXPECT_EQ(inventory->item_count("gems", "blue"), 1);
    EXPECT_EQ(inventory->item_count("keys", "red"), 0);
    EXPECT_EQ(inventory->item_count("ghost", "red"), 0);
    EXPECT_TRUE(inventory->contains_item("key"));
    EXPECT_FALSE(inventory->contains_item("Key"));
    // Comparing with an engaged optional is stricter than comparing with a bool: an empty answer
    // would fail both lines, the one expecting false included.
    EXPECT_EQ(town.scene->inventory_contains("blue"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->inventory_contains("green"), std::optional<bool>(false));
    const sun_vale::InventoryCounts* counts = sun_vale::find_inventory(*town.scene);
    // The lookup gives the inventory itself seen through its counting interface, not a copy, so
    // its numbers follow later changes.
    ASSERT_EQ(counts, inventory.get());
    EXPECT_EQ(counts->find_slot("gems"), 2);
    EXPECT_EQ(counts->count_in_entry("gems", "blue"), 1);
    InventorySceneObject::ItemRef buffer[1];
    // The slot holds two items but the buffer has room for one. The result is the number written,
    // not the slot's size, and the oldest item comes first.
    EXPECT_EQ(inventory->slot_items("gems", buffer, 1), 1u);
    EXPECT_EQ(buffer[0].lock()->name, "red");
    EXPECT_EQ(log, (std::vector<std::string>{"inventory_item_added:red", "inventory_item_added:key!",
                                             "inventory_item_added:blue"}));
    // The items are the scene's.
    EXPECT_EQ(inventory->find_item("key")->scene(), town.scene.get());
}

TEST_F(InventoryTest, RemovingTheLastItemErasesTheSlot)
{
    const auto red = item("red", "gems");
    inventory->add_item(red, false);
    inventory->add_item(item("key", "keys"), false);
    // Items are matched by address, not by name: this one has the same name and slot as the stored
    // item but was never added. The temporary lives until the end of the statement, so its pointer
    // is valid during the call.
    EXPECT_FALSE(inventory->remove_item(item("red", "gems").get()));
    EXPECT_TRUE(inventory->remove_item(red.get()));
    // The local pointer keeps the item alive after its removal, which makes it possible to see
    // that its link to the scene was cleared.
    EXPECT_EQ(red->scene(), nullptr);
    ASSERT_EQ(inventory->slots.size(), 1u);
    EXPECT_EQ(inventory->slot_item_count("keys"), 1u);
    // A later item of the same slot name starts a new slot at the end.
    inventory->add_item(item("green", "gems"), false);
    EXPECT_EQ(inventory->slots.back().back().lock()->name, "green");
    EXPECT_EQ(log.back(), "inventory_item_added:green");
    // Exactly one removal is logged, so the refused attempt above sent nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "inventory_item_removed:red"), 1);
}

TEST_F(InventoryTest, AddActionMakesCountItemsSharingTheirUseActions)
{
    add_potions(3);
    EXPECT_EQ(inventory->slot_item_count("big_potion"), 3u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inventory_item_added:big_potion"), 3);
    const auto first = inventory->slots.front().front().lock();
    const auto last = inventory->slots.front().back().lock();
    ASSERT_EQ(first->use_actions.size(), 4u);
    // The addresses are equal: one set of blocks serves all items of a request. Code that changes
    // a block in place would therefore change the other potions too.
    EXPECT_EQ(first->use_actions.front(), last->use_actions.front());
    // A count of zero is a valid request that adds nothing and leaves the slot as it was.
    add_potions(0);
    EXPECT_EQ(inventory->slot_item_count("big_potion"), 3u);
    // A missing parameter or an empty name adds nothing.
    town.send(action("add_inventory_item", {{"name", "x"}, {"slot_name", ""}, {"count", "1"}}));
    town.send(action("add_inventory_item", {{"name", ""}, {"slot_name", ""}, {"count", "1"}, {"show_modal", "true"}}));
    // Neither of the two requests above created a slot, so "big_potion" is still the only one.
    EXPECT_EQ(inventory->slots.size(), 1u);
}

// A "count" from damaged data is capped (and logged) rather than making
// billions of items.
TEST_F(InventoryTest, AHugeAddCountIsCapped)
{
    const int most = InventorySceneObject::max_items_per_request;
    // Each pair is the requested count and the number really added. The values cover the limit
    // itself, one above it, the largest int and a negative number, which counts as zero.
    const std::pair<int, int> cases[] = {{most, most}, {most + 1, most}, {2147483647, most}, {-5, 0}};
    for (const auto& [count, added] : cases) {
        SCOPED_TRACE(count);
        // The inventory is kept between the cases, so only the growth is compared. The first three
        // cases each add the full limit, which shows that it applies to one request and not to the
        // slot's total.
        const unsigned before = inventory->slot_item_count("big_potion");
        add_potions(count);
        EXPECT_EQ(inventory->slot_item_count("big_potion") - before, unsigned(added));
    }
}

TEST_F(InventoryTest, QueuedRemovalsHappenAtTheNextUpdate)
{
    inventory->add_item(item("red", "gems"), false);
    inventory->add_item(item("red", "gems"), false);
    inventory->add_item(item("key", "keys"), false);
    inventory->add_item(item("map", "maps"), false);
    town.send(action("remove_from_inventory", {{"name", "red"}}));
    // The name is requested twice on purpose. Two "red" items are stored and one is left after the
    // update, so a name repeated before an update counts once.
    town.send(action("remove_from_inventory", {{"name", "red"}}));
    town.send(action("remove_from_inventory", {{"name", "key"}}));
    town.send(action("remove_from_inventory", {{"name", "ghost"}}));
    town.send(action("remove_inventory_slot", {{"name", "maps"}}));
    // The requests have only been queued so far; the slots gems, keys and maps are all still
    // there.
    EXPECT_EQ(inventory->slots.size(), 3u);
    inventory->on_update(0.1f);
    EXPECT_EQ(inventory->slot_item_count("gems"), 1u);
    EXPECT_FALSE(inventory->contains_item("key"));
    EXPECT_FALSE(inventory->contains_item("map"));
    // The unknown "ghost" leaves the queue together with the others and is not kept for a later
    // update.
    EXPECT_TRUE(inventory->pending_item_removals.empty());
    EXPECT_TRUE(inventory->pending_slot_removals.empty());
    // The slot's removal sends nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "inventory_item_removed:map"), 0);
}

TEST_F(InventoryTest, APotionScalesItsOwnCopyOnce)
{
    auto hero = town.add_hero();
    hero->set_skill_max("discipline", 100);
    // Discipline stands at half of its maximum. That fits the factor used below: 1 + 50/100 * 0.5
    // = 1.25.
    hero->set_skill_value("discipline", 50);
    add_potions(2);
    log.clear();
    const auto first = inventory->slots.front().front().lock();
    const auto second = inventory->slots.front().back().lock();
    first->use();
    // The influence defaults to 50 %: a factor of 1.25; "health" keeps its value.
    EXPECT_EQ(log, (std::vector<std::string>{"effect:magic_units", "effect:morale", "change:12.50",
                                             "change:3.75", "change:7.00"}));
    log.clear();
    second->use();
    // The second potion started with the same shared blocks. Had the first one scaled them in
    // place, this would begin with 12.5 * 1.25, about 15.63, instead of 12.50.
    EXPECT_EQ(log, (std::vector<std::string>{"effect:magic_units", "effect:morale", "change:12.50",
                                             "change:3.75", "change:7.00"}));
    std::string stored;
    first->use_actions.front()->get_value("value", stored);
    // The stored value is still the unscaled 10, now as two-decimal text, so the scaled number
    // does not build up in the item.
    EXPECT_EQ(stored, "10.00");
    // The item's own action removes one potion at the next update.
    inventory->on_update(0.1f);
    // Both uses asked for the removal of "big_potion" before this update, and the repeated name
    // counts once: 2 - 1 = 1.
    EXPECT_EQ(inventory->slot_item_count("big_potion"), 1u);
}

TEST_F(InventoryTest, OnlyALowerCasePotionIsAPotion)
{
    town.add_hero();
    // "Potion" differs from the word looked for only in its capital letter, and "tea" does not
    // contain it at all.
    for (const char* name : {"Potion", "tea"}) {
        auto plain = item(name, name);
        auto block = boost::make_shared<NamedProperties>("change_skills");
        block->set_value("name", "magic_units");
        block->set_value("value", "10");
        plain->assign_use_actions({block});
        inventory->add_item(plain, false);
        log.clear();
        plain->use();
        // The value goes out as the text "10", neither scaled nor rewritten as "10.00", and no
        // effect is asked for, even though a hero is present.
        EXPECT_EQ(log, (std::vector<std::string>{"change:10"})) << name;
    }
    auto empty = item("stone", "stone");
    inventory->add_item(empty, false);
    log.clear();
    // An item without use actions can be used; it just sends nothing.
    empty->use();
    EXPECT_TRUE(log.empty());
}

TEST_F(InventoryTest, SavedGameKeepsSlotsAndSharedItems)
{
    inventory->add_item(item("red", "gems"), false);
    add_potions(2);
    // The whole scene is saved, not the inventory alone, so the test also covers how the loaded
    // scene finds its inventory and its items again.
    const std::string bytes = logic_test::saved_shared(town.scene);
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<sun_vale::Scene> back;
    orvel::io::read_shared_ptr(load.in, back);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->inventory);
    EXPECT_EQ(back->inventory->slots.size(), 2u);
    EXPECT_EQ(back->inventory->slot_item_count("big_potion"), 2u);
    const auto potion = back->inventory->find_item("big_potion");
    ASSERT_TRUE(potion);
    // The items belong to the loaded scene, not to the one they were saved from.
    EXPECT_EQ(potion->scene(), back.get());
    ASSERT_EQ(potion->use_actions.size(), 4u);
    // Loaded items hold blocks of their own.
    const auto other = back->inventory->slots.back().back().lock();
    // The potions shared their blocks before saving (see the add test), but the sharing is not
    // restored: each item reads its own.
    EXPECT_NE(potion->use_actions.front(), other->use_actions.front());
}

TEST(InventoryBlocks, AnEmptyInventoryIsThreeZeros)
{
    InventorySceneObject empty;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { empty.write(out); });
    // The expected bytes come from the same stream class, so the comparison does not depend on how
    // it stores a 32-bit word.
    const std::string zeros = logic_test::saved([](orvel::io::OStream& out) {
        for (int i = 0; i < 3; ++i)
            out.write_raw32(std::int32_t{0});
    });
    EXPECT_EQ(bytes, zeros);
}

TEST(InventoryBlocks, HugeCountsEndWithTheStream)
{
    for (const std::int32_t count : {0x7fffffff, -2}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{0});
            out.write_raw32(count);
            // With -2 a further word carries the huge number; with 0x7fffffff the data ends
            // directly after the count. Either way no entries follow.
            if (count == -2)
                out.write_raw32(std::int32_t{0x7fffffff});
        });
        InventorySceneObject inventory;
        logic_test::LoadStream load(bytes);
        // The load's stream reports the short block; nothing is reserved for it.
        EXPECT_ANY_THROW(inventory.read(load.in));
        // The failed load leaves no half-read slots behind.
        EXPECT_TRUE(inventory.slots.empty());
        InventoryItemSceneObject item;
        logic_test::LoadStream item_load(logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{0});
            out.write_string("a");
            out.write_string("b");
            out.write_raw32(count);
        }));
        EXPECT_ANY_THROW(item.read(item_load.in));
        // Reading is not rolled back: the strings in front of the count have already been stored
        // when the exception comes, while the list of use actions stays empty.
        EXPECT_EQ(item.name, "a");
        EXPECT_TRUE(item.use_actions.empty());
    }
}

} // namespace
