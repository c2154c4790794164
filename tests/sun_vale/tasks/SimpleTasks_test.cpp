// The simple task kinds: skill value, sleep, subscription, visit and mark;
// their tests, the moments they complete and their texts.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SleepTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SubscribeNewsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/VisitBuildingTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WaitForMarkTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Drives five simple task kinds through a TaskHarness town. Each test adds tasks by node name,
// changes the hero, the scene or the walker, or sends an action, and then looks at completion. The
// sleep task reacts to a sent action, while the others compare current state when they are
// updated. A town is built anew in each test, so no state carries over. The three points form a
// line with the mill at the middle one, so a walk from point_1 to point_3 has to pass it.
const char* const simple_tasks_xml = R"(
<subject_points names="point_1; point_2; point_3">
    <point_1 position="0; 0" dimensions="0; 0" linked_points="point_2"/>
    <point_2 position="100; 0" dimensions="0; 0" linked_points="point_1; point_3"/>
    <point_3 position="300; 0" dimensions="0; 0" linked_points="point_2"/>
</subject_points>
<objects><mill subject_point="point_2"/></objects>
<tasks><set1><tasks>
    <skill_value skill_name="charm" value="5"/>
    <skill_value_2 skill_name="magic"/>
    <skill_value_3 skill_name="charm" value="3" active_after="sleep"/>
    <visit_building building_name="mill"/>
    <visit_building_2 building_name="nowhere"/>
    <wait_for_mark building="mill" mark="bell"/>
</tasks></set1></tasks>)";

TEST(SkillValueTask, CompletesAtEqualityAndForAMissingSkillAtZero)
{
    TaskHarness town(simple_tasks_xml);
    auto charm = town.add_task<sv::SkillValueTaskSceneObject>("skill_value");
    // This node has no value attribute, so the needed value is 0, and the hero is never given the
    // magic skill.
    auto missing = town.add_task<sv::SkillValueTaskSceneObject>("skill_value_2");
    ASSERT_TRUE(charm && missing);
    EXPECT_EQ(charm->skill_name(), "charm");
    EXPECT_FLOAT_EQ(charm->value(), 5.0f);
    // Without a building on the node, the target is the task's own name.
    EXPECT_EQ(charm->target_building(), "skill_value");
    // 4.9 is just below the needed 5 and must leave the task open; exactly 5.0 then completes it,
    // so the comparison includes equality.
    town.hero().skills["charm"] = 4.9f;
    town.update();
    EXPECT_FALSE(charm->is_complete());
    EXPECT_TRUE(missing->is_complete()) << "value 0 against a skill the hero lacks";
    town.hero().skills["charm"] = 5.0f;
    town.update();
    EXPECT_TRUE(charm->is_complete());
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "task_complete:skill_value"), 1);
}

TEST(SkillValueTask, CompletesWhileItsPredecessorIsOpenAndFollowsEdits)
{
    TaskHarness town(simple_tasks_xml);
    auto sleep = town.add_task<sv::SleepTaskSceneObject>("sleep");
    auto waiting = town.add_task<sv::SkillValueTaskSceneObject>("skill_value_3");
    ASSERT_TRUE(sleep && waiting);
    // 2 is below the needed 3, so neither the skill nor the open predecessor lets the task finish
    // yet.
    town.hero().skills["charm"] = 2.0f;
    town.update();
    EXPECT_FALSE(waiting->is_active());
    EXPECT_FALSE(waiting->is_complete());
    // The edit lowers the needed value from 3 to 2 on the task that already exists. The hero's
    // charm of 2 now equals it, and the next update completes the task.
    town.set_property("root/scenes/main/tasks/set1/tasks/skill_value_3", "value", "2");
    EXPECT_FLOAT_EQ(waiting->value(), 2.0f);
    town.update();
    EXPECT_TRUE(waiting->is_complete());
    EXPECT_FALSE(sleep->is_complete());
}

TEST(SleepTask, CompletesOnceOnSleeppedAndIgnoresOtherActions)
{
    TaskHarness town(simple_tasks_xml);
    // The XML has no node for this task, so its building comes from a default.
    auto sleep = town.add_task<sv::SleepTaskSceneObject>("sleep");
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->target_building(), "dom");
    town.send("slept");
    town.send("new_day");
    EXPECT_FALSE(sleep->is_complete());
    // The task matches this exact spelling. Sending it twice checks that a completed task does not
    // report its completion again, hence the count of 1 below.
    town.send("sleepped");
    town.send("sleepped");
    EXPECT_TRUE(sleep->is_complete());
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "task_complete:sleep"), 1);
    EXPECT_EQ(sleep->text(), L"root/tasks/@sleep");
}

TEST(SubscribeNewsTask, FollowsTheSubscriptionDayBoundary)
{
    TaskHarness town(simple_tasks_xml);
    auto news = town.add_task<sv::SubscribeNewsTaskSceneObject>("subscribe_news");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->target_building(), "gazeta");
    sv::DiscountsSceneObject& discounts = *town.scene->discounts;
    // Day 4 equals subscribed_until, so the dates already fit and only the enabled flag holds the
    // task back.
    town.scene->days = 4;
    discounts.subscribed_until = 4;
    discounts.enabled = false;
    town.update();
    EXPECT_FALSE(news->is_complete()) << "the discounts are not enabled";
    discounts.enabled = true;
    // Day 5 is past subscribed_until 4. Going back to day 4 completes the task, so the last
    // subscribed day still counts.
    town.scene->days = 5;
    town.update();
    EXPECT_FALSE(news->is_complete()) << "a lapsed subscription";
    town.scene->days = 4;
    town.update();
    EXPECT_TRUE(news->is_complete()) << "subscribed up to today";
}

TEST(VisitBuildingTask, CompletesOnlyWhenTheWalkEndsAtTheBuilding)
{
    TaskHarness town(simple_tasks_xml, {"mill"});
    town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>("mill"));
    auto visit = town.add_task<sv::VisitBuildingTaskSceneObject>("visit_building");
    auto nowhere = town.add_task<sv::VisitBuildingTaskSceneObject>("visit_building_2");
    ASSERT_TRUE(visit && nowhere);
    EXPECT_EQ(visit->target_building(), "mill");
    orvel::kiln_game::gui::WayWalkController& walker = town.hero().subject_walker();
    // With true the walker is put at the point without a walk: the later call for point_2 is
    // checked with no walker update in between.
    walker.go_to_point("point_1", true);
    town.update();
    EXPECT_FALSE(visit->is_complete());
    // Walking through point_2 on the way to point_3.
    walker.set_speed(100);
    walker.go_to_point("point_3", false);
    // The limit of 400 steps keeps the test from hanging if the walker never stops; the assertion
    // after the loop then reports the wrong end point.
    for (int i = 0; i < 400 && !walker.is_stopped(); ++i) {
        // The task alone: the hero's own frame would spend its time units.
        walker.update(0.05f);
        visit->on_update(0.0f);
        // The task was updated just above while the walker was at the mill's point, so passing
        // through is really tested and not skipped over.
        if (walker.current_point() == "point_2") {
            EXPECT_FALSE(visit->is_complete());
        }
    }
    ASSERT_EQ(walker.current_point(), "point_3");
    EXPECT_FALSE(visit->is_complete());
    walker.go_to_point("point_2", true);
    // Zero time is passed, so completion can depend only on where the walker stands, not on time
    // spent there.
    visit->on_update(0.0f);
    nowhere->on_update(0.0f);
    EXPECT_TRUE(visit->is_complete());
    EXPECT_FALSE(nowhere->is_complete()) << "no such building";
    EXPECT_EQ(visit->short_text(), L"root/tasks_short/@visit_building");
}

TEST(WaitForMarkTask, CompletesForAMarkSetBeforeItExisted)
{
    TaskHarness town(simple_tasks_xml);
    // The mark is in the scene before the task is made. Adding the task does not complete it; the
    // first update finds the mark in the set, so no event has to be caught.
    town.scene->marks.insert("bell");
    auto mark = town.add_task<sv::WaitForMarkTaskSceneObject>("wait_for_mark");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->target_building(), "mill");
    EXPECT_FALSE(mark->is_complete());
    town.update();
    EXPECT_TRUE(mark->is_complete());
    EXPECT_EQ(mark->text(), L"root/tasks/@wait_for_mark_bell");
}

TEST(WaitForMarkTask, WaitsForTheMark)
{
    TaskHarness town(simple_tasks_xml);
    auto mark = town.add_task<sv::WaitForMarkTaskSceneObject>("wait_for_mark");
    ASSERT_TRUE(mark);
    // Another mark in the same set must not satisfy the task.
    town.scene->marks.insert("other");
    town.update();
    EXPECT_FALSE(mark->is_complete());
    town.scene->marks.insert("bell");
    town.update();
    EXPECT_TRUE(mark->is_complete());
}

} // namespace

} // namespace sun_vale_test
