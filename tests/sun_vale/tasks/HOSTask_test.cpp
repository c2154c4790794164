// The hidden-object-scene task: wanted items, found items by size, the
// marker, and the found items kept by a saved game.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Exercises a task that holds a set of listed items and a set of found ones and completes when the
// found set reaches the size of the list. The tests report items directly through item_found()
// instead of sending actions. The last test needs no scene: it writes a task to bytes, damages
// them and reads them into another task.
const char* const hos_xml = R"(<tasks><set1><tasks>
    <hos building_name="library" interior_name="attic" after_complete_character="owl" after_interior_name="attic_2"
         items="key; cup ; key"/>
    <hos_2 items="a; b; c" marker_visible="false"/>
    <hos_3/>
</tasks></set1></tasks>)";

using HosTaskPtr = boost::shared_ptr<sv::HOSTaskSceneObject>;

TEST(HOSTask, FindingAsManyItemsAsListedCompletesIt)
{
    TaskHarness town(hos_xml);
    HosTaskPtr task = town.add_task<sv::HOSTaskSceneObject>("hos");
    ASSERT_TRUE(task);
    // The names are trimmed and the repeated key is merged, so two finds are enough to complete
    // the task.
    EXPECT_EQ(task->items(), (std::set<std::string>{"cup", "key"}));
    EXPECT_EQ(task->building_name(), "library");
    EXPECT_EQ(task->target_building(), "library");
    EXPECT_EQ(task->interior_name(), "attic");
    EXPECT_EQ(task->after_complete_character(), "owl");
    EXPECT_EQ(task->after_interior_name(), "attic_2");
    EXPECT_TRUE(task->has_map_marker());
    EXPECT_EQ(task->text(), L"root/tasks/@hos");
    EXPECT_TRUE(task->is_item_wanted("key"));
    EXPECT_FALSE(task->is_item_wanted("spoon"));
    task->item_found("key");
    // A found item stops being wanted, though it stays in the list.
    EXPECT_FALSE(task->is_item_wanted("key"));
    EXPECT_FALSE(task->is_complete());
    task->item_found("cup");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:hos"}));
}

TEST(HOSTask, AnEmptyListWaitsAndAHiddenMarkerStillLists)
{
    TaskHarness town(hos_xml);
    HosTaskPtr empty = town.add_task<sv::HOSTaskSceneObject>("hos_3");
    EXPECT_FALSE(empty->is_item_wanted("a"));
    // One item found against a list of none must not count as enough; an empty list keeps the task
    // open.
    empty->item_found("a");
    EXPECT_FALSE(empty->is_complete());
    HosTaskPtr hidden = town.add_task<sv::HOSTaskSceneObject>("hos_2");
    // marker_visible="false" takes away the map marker alone; the task is still shown in the list.
    EXPECT_FALSE(hidden->has_map_marker());
    EXPECT_TRUE(hidden->is_listed());
}

TEST(HOSTask, TheFoundItemsSurviveASavedGame)
{
    TaskHarness town(hos_xml);
    HosTaskPtr task = town.add_task<sv::HOSTaskSceneObject>("hos_2");
    task->item_found("b");
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    HosTaskPtr loaded = boost::dynamic_pointer_cast<sv::HOSTaskSceneObject>(town.tasks().tasks[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->found_items(), (std::set<std::string>{"b"}));
    EXPECT_EQ(loaded->items().size(), 3u);
    // With b restored from the save this makes 2 of 3, and c completes the set.
    loaded->item_found("a");
    EXPECT_FALSE(loaded->is_complete());
    loaded->item_found("c");
    EXPECT_TRUE(loaded->is_complete());
}

TEST(HOSTask, ADamagedFoundItemsCountFailsTheStreamAndKeepsTheItems)
{
    sv::HOSTaskSceneObject task("set1", "hos");
    task.item_found("x");
    std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { task.write(out); });
    // The set's count is the last four bytes before its one string: make it
    // claim far more strings than the block holds.
    sv::HOSTaskSceneObject reference("set1", "hos");
    // With nothing found, the block ends in the set's count. Both tasks have the same names, so
    // the count lies at the same offset in the longer block.
    const std::string empty = logic_test::saved([&](orvel::io::OStream& out) { reference.write(out); });
    const std::size_t count_at = empty.size() - 4;
    // Read low byte first, the four bytes give 0x0fffffff, or 268435455 strings, where one
    // follows.
    bytes[count_at] = '\xff';
    bytes[count_at + 1] = '\xff';
    bytes[count_at + 2] = '\xff';
    bytes[count_at + 3] = '\x0f';
    sv::HOSTaskSceneObject back;
    back.item_found("kept");
    logic_test::LoadStream load(bytes);
    // Exceptions are turned off so that the failure shows in good() and the checks below are
    // reached.
    load.in.set_exceptions(0);
    back.read(load.in);
    EXPECT_FALSE(load.in.good());
    // The failed read leaves the earlier found items alone, but it does not undo everything: the
    // task name, which comes before the damage, has already been taken from the block.
    EXPECT_EQ(back.found_items(), (std::set<std::string>{"kept"}));
    EXPECT_EQ(back.task_name(), "hos");
}

} // namespace

} // namespace sun_vale_test
