// The money task and the six buy tasks: the purchase filters, the goods
// count, the vehicle price, the super market, the checks at activation and
// the texts.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/purchases/BuyGoodsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Covers tasks that finish by holding enough money or by a purchase. Money is compared on update;
// a buy task listens for its own shop's action, filters it by group, sub-group and name, and may
// also complete at activation from what the hero already owns. The clothing, pet and furniture
// catalogues list the same items, so one table of cases can serve the three kinds. Ownership,
// inventory and filter properties are therefore set before a task is added, and inventory counts
// before a purchase is sent.
const char* const buy_tasks_xml = R"(
<clothings groups="tailor; hatter">
    <tailor><boy clothings="hat; coat"><hat sub_group="caps"/><coat sub_group="coats"/></boy></tailor>
    <hatter><boy clothings="hat"><hat sub_group="caps"/></boy></hatter>
</clothings>
<pets groups="tailor; hatter">
    <tailor pets="hat; coat"><hat sub_group="caps"/><coat sub_group="coats"/></tailor>
    <hatter pets="hat"><hat sub_group="caps"/></hatter>
</pets>
<furnitures groups="tailor; hatter">
    <tailor furnitures="hat; coat"><hat sub_group="caps"/><coat sub_group="coats"/></tailor>
    <hatter furnitures="hat"><hat sub_group="caps"/></hatter>
</furnitures>
<vehicles groups="stable">
    <stable vehicles="donkey; horse; goat"><donkey price="10"/><horse price="50"/><goat price="5"/></stable>
</vehicles>
<tasks><set1><tasks>
    <money value="100"/>
    <money_2/>
    <buy_clothing clothing_group="tailor" clothing_name="hat"/>
    <buy_clothing_2 clothing_sub_group="caps"/>
    <buy_clothing_3/>
    <buy_furniture_2 furniture_name="throne"/>
    <buy_furniture_3 furniture_sub_group="chairs"/>
    <buy_goods goods_group="shop" goods_name="lamp" count="3"/>
    <buy_goods_2 goods_group="shop" goods_name="lamp" count="3"/>
    <buy_goods_3 goods_group="mansion" goods_name="rug"/>
    <buy_vehicle vehicle_group="stable" vehicle_name="donkey"/>
    <buy_super_market_item/>
</tasks></set1></tasks>)";

TEST(MoneyTask, CompletesOnTheFirstUpdateWithEnoughMoney)
{
    TaskHarness town(buy_tasks_xml);
    // One coin short of 100. The element without a value needs 0, so the same update completes it.
    town.hero().money_value = 99.0f;
    auto money = town.add_task<sv::MoneyTaskSceneObject>("money");
    auto any = town.add_task<sv::MoneyTaskSceneObject>("money_2");
    ASSERT_TRUE(money && any);
    EXPECT_FLOAT_EQ(money->value(), 100.0f);
    EXPECT_EQ(money->text(), L"Have 100 coins");
    town.update();
    EXPECT_FALSE(money->is_complete());
    EXPECT_TRUE(any->is_complete());
    town.hero().money_value = 100.0f;
    town.update();
    EXPECT_TRUE(money->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:money_2", "task_complete:money"}));
}

TEST(MoneyTask, NegativeMoneyDoesNotReachZeroAndTheTargetIsTheJobsBuilding)
{
    TaskHarness town(buy_tasks_xml);
    // The default minimum is 0, and -1 is still below it, so the task does not complete by itself.
    town.hero().money_value = -1.0f;
    auto any = town.add_task<sv::MoneyTaskSceneObject>("money_2");
    town.update();
    EXPECT_FALSE(any->is_complete());
    EXPECT_EQ(any->target_building(), "cityhall");
    // The smith needs both an entry with a building and a place in the jobs list. The target is
    // worked out anew on each call, so the same task follows the hero's job, and falls back to the
    // city hall for a job that is not listed.
    town.edit("root/scenes/main/jobs/smith", "building", "forge");
    town.edit("root/scenes/main/jobs", "jobs", "smith");
    town.hero().job = "smith";
    EXPECT_EQ(any->target_building(), "forge");
    town.hero().job = "juggler";
    EXPECT_EQ(any->target_building(), "cityhall");
}

TEST(BuyTasks, ThePurchaseFiltersOfClothingFurnitureAndPets)
{
    TaskHarness town(buy_tasks_xml);
    // Three shop catalogues with the same items from the description; only
    // the words differ.
    const struct
    {
        const char* group;
        const char* sub_group;
        const char* name;
        const char* bought_group;
        const char* bought_name;
        bool completes;
    } cases[] = {
        {"tailor", "", "hat", "hatter", "hat", false}, // the group filter rejects it
        {"tailor", "", "hat", "tailor", "hat", true},  {"", "", "coat", "tailor", "hat", false},
        {"", "caps", "", "hatter", "hat", true},       {"", "caps", "", "tailor", "coat", false},
        {"tailor", "", "", "tailor", "coat", true},    {"tailor", "", "", "hatter", "hat", false},
        {"", "", "", "market", "whatever", true},  // no restriction, no look-up
        {"", "caps", "", "tailor", "gone", false}, // left the catalogue: never matches
        {"", "caps", "hat", "tailor", "hat", true},    {"hatter", "coats", "hat", "hatter", "hat", false},
    };
    // Numbering goes on through the three kinds: eleven cases give clothing 11 to 21, furniture 22
    // to 32 and pets 33 to 43. No name meets an element of the description, whose numbers stop at
    // 3.
    int number = 10;
    for (const char* kind : {"clothing", "furniture", "pet"}) {
        for (const auto& c : cases) {
            const std::string name = std::string("buy_") + kind + "_" + std::to_string(++number);
            const std::string path = "root/scenes/main/tasks/set1/tasks/" + name;
            // The filters are written before the task is added, so that it starts with them. An
            // empty string means no restriction.
            town.set_property(path, std::string(kind) + "_group", c.group);
            town.set_property(path, std::string(kind) + "_sub_group", c.sub_group);
            town.set_property(path, std::string(kind) + "_name", c.name);
            auto task = town.add_task(name);
            ASSERT_TRUE(task) << name;
            // The action name is put together from the kind, for example "pet_buyed", and carries
            // the group and then the item.
            town.send(std::string(kind) + "_buyed", c.bought_group, c.bought_name);
            EXPECT_EQ(task->is_complete(), c.completes)
                << name << " buying " << c.bought_group << "/" << c.bought_name;
            // Only its own shop's purchases reach it.
            if (!c.completes) {
                // The name sent here is the one the task asks for, not the one bought, so the kind
                // of shop is tested even where the bought item was the wrong one.
                town.send(std::string(kind) == "pet" ? "clothing_buyed" : "pet_buyed", c.bought_group,
                          c.name);
                EXPECT_FALSE(task->is_complete()) << name;
            }
            // The task is removed before the next case, so that it does not hear purchases meant
            // for another.
            town.scene->remove_object(task.get());
        }
    }
}

TEST(BuyTasks, AnItemBoughtBeforeCompletesAtActivation)
{
    TaskHarness town(buy_tasks_xml);
    // The hat is owned before the task is added, because ownership is looked at on activation.
    town.clothings->set_owned("tailor", "hat", {});
    auto hat = town.add_task("buy_clothing");
    EXPECT_TRUE(hat->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:buy_clothing"}));
    // Without both group and name nothing is checked at activation.
    auto any = town.add_task("buy_clothing_3");
    EXPECT_FALSE(any->is_complete());
    // The furniture catalogue's owned pieces count the same way.
    const std::string node = "root/scenes/main/tasks/set1/tasks/buy_furniture_4";
    town.set_property(node, "furniture_group", "tailor");
    town.set_property(node, "furniture_name", "hat");
    auto before = town.add_task("buy_furniture_4");
    EXPECT_FALSE(before->is_complete());
    // The open task is taken out and added again after the purchase, since it is activation that
    // looks at the owned pieces.
    town.scene->remove_object(before.get());
    town.furnitures().add_owned("tailor", "hat");
    auto owned = town.add_task("buy_furniture_4");
    EXPECT_TRUE(owned->is_complete());
    // And the pets the hero keeps.
    const std::string pet_node = "root/scenes/main/tasks/set1/tasks/buy_pet_4";
    town.set_property(pet_node, "pet_group", "hatter");
    town.set_property(pet_node, "pet_name", "hat");
    // The pet's group and name must both match the task's, as with clothes and furniture.
    town.pets->add_pet("hatter", "hat");
    auto pet = town.add_task("buy_pet_4");
    EXPECT_TRUE(pet->is_complete());
}

TEST(BuyTasks, TextsAndTargets)
{
    TaskHarness town(buy_tasks_xml);
    const struct
    {
        const char* task;
        const wchar_t* text;
        const wchar_t* short_text;
        const char* target;
    } cases[] = {
        {"buy_clothing", L"Buy Hat at Tailor", L"Hat", "tailor"},
        {"buy_clothing_2", L"root/tasks/@buy_any_clothing_caps", L"root/tasks_short/@buy_any_clothing_caps",
         ""},
        {"buy_clothing_3", L"root/tasks/@buy_any_clothing", L"root/tasks_short/@buy_any_clothing", ""},
        {"buy_furniture_2", L"The throne!", L"root/tasks_short/@buy_furniture", ""},
        {"buy_furniture_3", L"root/tasks/@buy_any_furniture_chairs",
         L"root/tasks_short/@buy_any_furniture_chairs", ""},
        {"buy_pet", L"root/tasks/@buy_any_pet", L"root/tasks_short/@buy_any_pet", "tower"},
        {"buy_goods", L"root/tasks/@buy_goods", L"root/tasks_short/@buy_goods", "shop"},
        {"buy_vehicle", L"root/tasks/@buy_vehicle", L"root/tasks_short/@buy_vehicle", "stable"},
        {"buy_vehicle_2", L"root/tasks/@buy_any_vehicle", L"root/tasks_short/@buy_any_vehicle", ""},
        {"buy_super_market_item", L"root/tasks/@buy_super_market_item", L"root/tasks/@buy_super_market_item",
         "alchim"},
    };
    for (const auto& c : cases) {
        // Some names, such as buy_pet and buy_vehicle_2, have no element in the description; they
        // run without filters and show the "any" texts. A sub-group is appended to the text's key,
        // as in buy_any_clothing_caps.
        auto task = town.add_task(c.task);
        ASSERT_TRUE(task) << c.task;
        EXPECT_EQ(task->text(), c.text) << c.task;
        EXPECT_EQ(task->short_text(), c.short_text) << c.task;
        // The target is the wanted group, or nothing when no group is given. The pet and
        // super-market tasks here name a building of their own.
        EXPECT_EQ(task->target_building(), c.target) << c.task;
    }
}

TEST(BuyGoodsTask, CompletesWhenTheHeldCountIsExactlyTheCount)
{
    TaskHarness town(buy_tasks_xml);
    auto goods = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods");
    auto jumping = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods_2");
    ASSERT_TRUE(goods && jumping);
    EXPECT_EQ(goods->count(), 3u);
    for (std::int32_t held : {1, 2}) {
        // The slot is filled before the action is sent, because the task reads the held count when
        // it hears of the purchase. The slot's key joins group and name with an underscore.
        town.inventory().slots["shop_lamp"] = held;
        town.send("goods_buyed", "shop", "lamp");
        EXPECT_FALSE(goods->is_complete()) << held;
    }
    town.inventory().slots["shop_lamp"] = 3;
    // Three lamps are held already, but purchases of another item or from another group do not
    // make the task count them.
    town.send("goods_buyed", "shop", "rug");
    town.send("goods_buyed", "tent", "lamp");
    EXPECT_FALSE(goods->is_complete());
    town.send("goods_buyed", "shop", "lamp");
    EXPECT_TRUE(goods->is_complete());
    // The second task heard the same purchases; past the count it stays open.
    town.scene->remove_object(goods.get());
    EXPECT_TRUE(jumping->is_complete());
    town.scene->remove_object(jumping.get());
    // The count goes from 2 to 4 between two purchases, so it is not 3 when the task looks. More
    // than enough does not complete it.
    town.inventory().slots["shop_lamp"] = 2;
    auto late = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods_2");
    town.inventory().slots["shop_lamp"] = 4;
    town.send("goods_buyed", "shop", "lamp");
    EXPECT_FALSE(late->is_complete());
}

TEST(BuyGoodsTask, CountsTheMansionsGoodsEntryWhenNoSlotHoldsTheItem)
{
    TaskHarness town(buy_tasks_xml);
    // No slot holds the rug, so the count comes from the inventory entry; for the mansion that
    // fallback is allowed. The element sets no count, and one rug is enough.
    town.inventory().entries[{"goods", "mansion_rug"}] = 1;
    town.goods().owned_items = {{"mansion", {"rug"}}};
    auto rug = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods_3");
    EXPECT_EQ(rug->held_count(), 1u);
    EXPECT_TRUE(rug->is_complete()); // owned and held once at activation
    // The lamp is owned and has an entry of 3, the very count its task wants, so a fallback open
    // to other groups would complete it at once.
    town.inventory().entries[{"goods", "shop_lamp"}] = 3;
    town.inventory().slots.clear();
    town.goods().owned_items = {{"shop", {"lamp"}}};
    auto lamp = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods");
    EXPECT_EQ(lamp->held_count(), 0u); // the entry counts for "mansion" only
    EXPECT_FALSE(lamp->is_complete());
}

TEST(BuyVehicleTask, ADearerVehicleFulfilsIt)
{
    TaskHarness town(buy_tasks_xml);
    auto donkey = town.add_task("buy_vehicle");
    // The price decides, against the donkey's 10: the goat at 5 is too cheap, the unicorn has no
    // price in the catalogue, and the horse at 50 is enough.
    town.send("vehicle_buyed", "stable", "goat");
    town.send("vehicle_buyed", "stable", "unicorn");
    EXPECT_FALSE(donkey->is_complete());
    town.send("vehicle_buyed", "stable", "horse");
    EXPECT_TRUE(donkey->is_complete());
    town.scene->remove_object(donkey.get());

    // The hero's own vehicle counts at activation.
    town.hero().vehicle = {"stable", "horse"};
    // The second set is not in the description, so the group and name are written to its node by
    // hand.
    const std::string node = "root/scenes/main/tasks/set2/tasks/buy_vehicle";
    town.set_property(node, "vehicle_group", "stable");
    town.set_property(node, "vehicle_name", "donkey");
    auto owned = town.add_task("buy_vehicle", "set2");
    EXPECT_TRUE(owned->is_complete());
    town.scene->remove_object(owned.get());
    // At activation the same comparison applies: the goat's 5 does not reach the donkey's 10.
    town.hero().vehicle = {"stable", "goat"};
    auto cheaper = town.add_task("buy_vehicle", "set2");
    EXPECT_FALSE(cheaper->is_complete());
}

TEST(BuySuperMarketItemTask, AnyPurchaseThereCompletesIt)
{
    TaskHarness town(buy_tasks_xml);
    auto task = town.add_task("buy_super_market_item");
    // Goods from an ordinary shop come under another action and do not count.
    town.send("goods_buyed", "shop", "lamp");
    EXPECT_FALSE(task->is_complete());
    // The group is empty for this shop; the task looks at neither group nor item.
    town.send("super_market_item_buyed", "", "soap");
    EXPECT_TRUE(task->is_complete());
    // A second purchase must not announce the task again.
    town.send("super_market_item_buyed", "", "soap");
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:buy_super_market_item"}));
}

} // namespace

} // namespace sun_vale_test
