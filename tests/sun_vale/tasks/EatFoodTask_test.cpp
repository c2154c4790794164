// The eat-food task: its filters, one announcement, and its texts.

#include "sun_vale/tasks/TaskTestHarness.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Feeds food_eaten actions, which carry the food's group and then its name, to tasks whose
// elements set a group, a name, both or neither. A filter that is set must match, and one that is
// left out accepts everything. The same parameters decide which text a task shows and which
// building it points to.
const char* const eat_food_xml = R"(<tasks><set1><tasks>
    <eat_food food_name="pie"/>
    <eat_food_2 food_group="bakery"/>
    <eat_food_3 food_group="bakery" food_name="pie"/>
    <eat_food_4/>
</tasks></set1></tasks>)";

TEST(EatFoodTask, TheGroupAndNameFilters)
{
    TaskHarness town(eat_food_xml);
    const struct
    {
        const char* task;
        const char* group;
        const char* name;
        bool completes;
    } cases[] = {
        {"eat_food", "tavern", "pie", true},    {"eat_food", "bakery", "bun", false},
        {"eat_food_2", "bakery", "bun", true},  {"eat_food_2", "tavern", "bun", false},
        {"eat_food_3", "tavern", "pie", false}, {"eat_food_3", "bakery", "pie", true},
        {"eat_food_4", "any", "thing", true},   {"eat_food", "tavern", "pies", false},
    };
    // Names are compared whole: "pies" does not satisfy a task for "pie".
    for (const auto& c : cases) {
        auto task = town.add_task(c.task);
        town.send("food_eaten", c.group, c.name);
        EXPECT_EQ(task->is_complete(), c.completes) << c.task << " " << c.group << "/" << c.name;
        // Removed so that a task left open by its case does not hear the food of the next one, and
        // so that the same element can be added again.
        town.scene->remove_object(task.get());
    }
}

TEST(EatFoodTask, CompletesOnceAndShowsItsTexts)
{
    TaskHarness town(eat_food_xml);
    auto pie = town.add_task("eat_food");
    auto group = town.add_task("eat_food_2");
    EXPECT_EQ(pie->text(), L"Eat root/food_names/@pie");
    EXPECT_EQ(pie->short_text(), L"root/tasks_short/@eat_food");
    // With a group but no food name there is nothing to fill in, so the "any" texts are used, and
    // the group serves as the target building.
    EXPECT_EQ(group->text(), L"root/tasks/@eat_food_any");
    EXPECT_EQ(group->short_text(), L"root/tasks_short/@eat_food_any");
    EXPECT_EQ(group->target_building(), "bakery");
    EXPECT_EQ(pie->target_building(), "");
    town.send("food_eaten", "bakery", "pie");
    // Bakery pie satisfies both tasks at once, in the order they were added; the repeat must add
    // nothing to the log.
    town.send("food_eaten", "bakery", "pie");
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:eat_food", "task_complete:eat_food_2"}));
}

} // namespace

} // namespace sun_vale_test
