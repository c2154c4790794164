// The relax and have-fun tasks.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/kinds/RelaxTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Sends named actions to a town and watches how relax tasks count them. A task counts "relaxed"
// when it comes with the task's own place, and is complete once its count is reached. The have-fun
// task ignores actions and is completed from outside.
const char* const relax_xml = R"(<tasks><set1><tasks>
    <relax/>
    <relax_2 place="banket" count="3"/>
    <relax_3 place="taverna" count="0"/>
</tasks></set1></tasks>)";

TEST(RelaxTask, CountsRelaxingAtItsPlace)
{
    TaskHarness town(relax_xml);
    auto home = town.add_task<sv::RelaxTaskSceneObject>("relax");
    auto zero = town.add_task<sv::RelaxTaskSceneObject>("relax_3");
    // The first task names no place and waits for "dom", so the taverna does not count for it.
    town.send("relaxed", "taverna");
    EXPECT_FALSE(home->is_complete());
    EXPECT_TRUE(zero->is_complete());
    town.send("relaxed", "dom");
    EXPECT_TRUE(home->is_complete());
    EXPECT_EQ(home->times(), 1);
    EXPECT_EQ(home->target_building(), "dom");
    EXPECT_EQ(home->text(), L"root/tasks/@relax_dom");
}

TEST(RelaxTask, TheCountIsSavedAndNeverReset)
{
    TaskHarness town(relax_xml);
    auto banquet = town.add_task<sv::RelaxTaskSceneObject>("relax_2");
    EXPECT_EQ(banquet->text(), L"Feast 3 times");
    town.send("relaxed", "banket");
    town.send("new_day");
    town.send("relaxed", "banket");
    EXPECT_EQ(banquet->times(), 2);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    // The loaded town has new task objects, so the task is fetched again from the list; the old
    // pointer would still show the count from before saving.
    auto loaded = boost::dynamic_pointer_cast<sv::RelaxTaskSceneObject>(town.tasks().tasks[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->times(), 2);
    EXPECT_FALSE(loaded->is_complete());
    town.send("relaxed", "banket");
    EXPECT_TRUE(loaded->is_complete());
}

TEST(HaveFunTask, NoActionCompletesIt)
{
    TaskHarness town(relax_xml);
    auto fun = town.add_task("have_fun");
    for (const char* action : {"relaxed", "food_eaten", "duel_win", "home_repaired", "character_modified"})
        town.send(action, "dom");
    town.update();
    EXPECT_FALSE(fun->is_complete());
    EXPECT_EQ(fun->target_building(), "have_fun");
    EXPECT_EQ(fun->text(), L"root/tasks/@have_fun");
    fun->set_complete(true);
    // One entry in the log also shows that none of the actions above reported a completion.
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:have_fun"}));
}

} // namespace

} // namespace sun_vale_test
