// The map-items task: the listed items shown when it becomes active, each
// pick-up counted, completion when none is left or none exists, the text
// from the first name's stem, the pre-term and cheat actions and its saved
// blocks 0 and 1.

#include "sun_vale/map/MapTown.h"

#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// A town with three hidden items, which a task has to show. The relax task in the same set is
// there to be waited for. In items, index 0 is apple_1, 1 is apple_2 and 2 is the pear.
struct MapItemsTown
{
    explicit MapItemsTown(const std::string& parameters)
        : map(R"(<apple_1 subject_point="point_2" visible="false"/><apple_2 subject_point="point_3" visible="false"/>
                 <pear subject_point="point_3" visible="false"/>)",
              "<tasks><set1><tasks><map_items " + parameters + R"(/><relax/></tasks></set1></tasks>)")
    {
        for (const char* name : {"apple_1", "apple_2", "pear"}) {
            items.push_back(boost::make_shared<sv::MapItemSceneObject>(name));
            map.town.scene->add_object(items.back());
        }
        map.update();
    }
    // The update belongs to starting: an active task reads its list and shows its items in it, not
    // when it is created.
    void start()
    {
        task = boost::dynamic_pointer_cast<sv::MapItemsTaskSceneObject>(sv::create_task("map_items", "set1"));
        ASSERT_TRUE(task);
        map.town.scene->add_object(task);
        map.update();
    }
    // Takes the item by request, so no walk is needed. The update lets the pick-up reach the task.
    void take(const std::string& name)
    {
        map.town.custom("take_map_item", {{"name", name}});
        map.update();
    }

    MapTown map;
    std::vector<boost::shared_ptr<sv::MapItemSceneObject>> items;
    boost::shared_ptr<sv::MapItemsTaskSceneObject> task;
};

TEST(MapItemsTask, ShowsItsItemsAndCompletesWhenAllAreTaken)
{
    MapItemsTown test(R"(items_name="apple_1; pear; apple_2")");
    test.start();
    EXPECT_TRUE(test.task->initialised());
    EXPECT_TRUE(test.items[0]->visible());
    EXPECT_TRUE(test.items[2]->visible());
    // The number counts all the items left, the pear included, while the word comes from the stem
    // of one name: apple_1 gives "apple".
    EXPECT_EQ(test.task->text(), L"Find 3 apples");
    EXPECT_EQ(test.task->target_building(), "map_items");
    EXPECT_EQ(test.task->help_text(), L"Look around");
    test.take("apple_1");
    EXPECT_EQ(test.task->items().size(), 2u);
    EXPECT_EQ(test.task->text(), L"Find 2 apples");
    test.take("apple_2");
    EXPECT_FALSE(test.task->is_complete());
    test.take("pear");
    EXPECT_TRUE(test.task->is_complete());
    // With nothing left there is no name to take a stem from, so the text falls back to the plain
    // title.
    EXPECT_EQ(test.task->text(), L"Items");
}

TEST(MapItemsTask, AnItemOfAnotherListLeavesThisOneAlone)
{
    MapItemsTown test(R"(items_name="apple_1")");
    test.start();
    test.take("pear");
    EXPECT_EQ(test.task->items(), std::set<std::string>{"apple_1"});
    EXPECT_FALSE(test.task->is_complete());
}

TEST(MapItemsTask, CompletesAtOnceWhenNoListedItemExists)
{
    // Names unknown to the scene and an empty list end alike, because a task with nothing to find
    // could never be finished by the player.
    for (const char* parameters : {R"(items_name="plum; fig")", R"(items_name="")"}) {
        MapItemsTown test(parameters);
        test.start();
        EXPECT_TRUE(test.task->is_complete()) << parameters;
    }
}

TEST(MapItemsTask, AWaitingTaskNeitherReadsNorShows)
{
    MapItemsTown test(R"(items_name="apple_1" active_after="relax")");
    auto tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
    // Whether a task may become active is judged from this list, so both the waiting task and the
    // one it waits for are added to it.
    test.map.town.scene->add_object(tasks);
    const auto first = sv::create_task("relax", "set1");
    tasks->tasks.push_back(first);
    test.map.town.scene->add_object(first);
    test.start();
    tasks->tasks.push_back(test.task);
    test.map.update();
    // Waiting holds back the reading of the list too, not just the showing of the items.
    EXPECT_FALSE(test.task->initialised());
    EXPECT_FALSE(test.items[0]->visible());
    first->set_complete(true);
    test.map.update();
    EXPECT_TRUE(test.task->initialised());
    EXPECT_TRUE(test.items[0]->visible());
}

TEST(MapItemsTask, PreTermHidesTheItemsAndCheatAlsoCompletes)
{
    MapItemsTown test(R"(items_name="apple_1; pear")");
    test.start();
    // The items are hidden, but they were not found, so the task stays open until the cheat
    // completes it.
    test.map.town.send("opponents_pre_term_complete");
    EXPECT_FALSE(test.items[0]->visible());
    EXPECT_FALSE(test.items[2]->visible());
    EXPECT_FALSE(test.task->is_complete());
    test.map.cheat();
    EXPECT_TRUE(test.task->is_complete());
}

TEST(MapItemsTask, TheStemDropsATrailingNumber)
{
    struct Case
    {
        const char* name;
        const char* stem;
    };
    // The digits at the end go first, then at most one underscore, so "a__12" keeps one. Nothing
    // may become empty: "42" stays whole, and "_5" keeps its underscore.
    for (const Case& c : {Case{"apple_3", "apple"}, Case{"coin7", "coin"}, Case{"pear", "pear"}, Case{"42", "42"},
                          Case{"_5", "_"}, Case{"a__12", "a_"}})
        EXPECT_EQ(sv::map_item_stem(c.name), c.stem) << c.name;
}

TEST(MapItemsTask, SavedBlocksOfBothVersionsRead)
{
    MapItemsTown test(R"(items_name="apple_1; pear")");
    test.start();
    // One item is taken first, so the block must hold what is left rather than the list from the
    // parameters.
    test.take("pear");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { test.task->write(out); });
    sv::MapItemsTaskSceneObject back;
    {
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        EXPECT_TRUE(load.in.good());
    }
    EXPECT_TRUE(back.initialised());
    EXPECT_EQ(back.items(), std::set<std::string>{"apple_1"});

    sv::MapItemsTaskSceneObject source("set1", "map_items");
    const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
        // A version 0 block is put together by hand: the version, the base part, the initialised
        // flag and a single string.
        out.write_raw32(std::int32_t{0});
        source.BaseTaskSceneObject::write(out);
        out.write_bool(true);
        out.write_string("apple_1");
    });
    sv::MapItemsTaskSceneObject version0;
    logic_test::LoadStream load(old);
    version0.read(load.in);
    EXPECT_TRUE(load.in.good());
    EXPECT_TRUE(version0.initialised());
    // The old string is read past but does not become an item, so the set is empty although the
    // flag was restored.
    EXPECT_TRUE(version0.items().empty());
}

} // namespace
