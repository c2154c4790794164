// The task kinds that complete on one announced event: talking to a
// subject, a special duel win, watched performances and money spent in
// listed buildings; their matching, counting, texts and saved blocks.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WatchPerformanceTaskSceneObject.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace sun_vale_test {

namespace {

// Drives four kinds of task by dispatching the action each one waits for and then reading its
// counters, completion and texts. Plain two-name actions go through send(), while money and
// performances need typed actions, built by the two helpers below. The performances block is the
// catalogue in which a viewing's sub-group is looked up, and the numbered elements are variants of
// one kind with different parameters. Tests that save a game fetch the task from the list again
// afterwards, because the checks must read the loaded object.
const char* const event_tasks_xml = R"(
<performances performances="circus; theatre">
    <circus performances="clowns; lions"><clowns sub_group="funny"/><lions sub_group="wild"/></circus>
    <theatre performances="clowns; drama"><clowns sub_group="funny"/><drama sub_group="sad"/></theatre>
</performances>
<tasks><set1><tasks>
    <talk_to_subject subject="monk" building="church"/>
    <talk_to_subject_2/>
    <special_duel_win opponent_name="knight"/>
    <special_duel_win_2 opponent_name="knight"/>
    <watch_performance count="3"/>
    <watch_performance_2 performance_sub_group="funny" count="2"/>
    <watch_performance_3 performance_group="circus" performance_name="clowns"/>
    <watch_performance_4 performance_name="lions" count="0"/>
    <watch_performance_5 performance_sub_group="wild" count="2"/>
    <spend_money buildings="mill; taverna" need_spend="50"/>
    <spend_money_2/>
    <spend_money_3 buildings="mill"/>
    <spend_money_4 buildings="a; b; c"/>
</tasks></set1></tasks>)";

// Announces one purchase as a money_spent action, with the building as its name and the sum as its
// value. An empty building stands for money spent outside any named one.
void event_tasks_spend(TaskHarness& town, const std::string& building, float amount)
{
    town.dispatch(sv::NameValueAction(orvel::kiln_game::logic::ActionId("money_spent"), building, amount));
}

// Announces one viewing by group and performance name. The sub-group is not passed, so a task that
// filters by it has to find it in the catalogue.
void event_tasks_view(TaskHarness& town, const std::string& group, const std::string& name)
{
    town.dispatch(sv::PerformanceViewedAction(group, name));
}

TEST(TalkToSubjectTask, NeedsBothExactNames)
{
    TaskHarness town(event_tasks_xml);
    auto talk = town.add_task<sv::TalkToSubjectTaskSceneObject>("talk_to_subject");
    auto empty = town.add_task<sv::TalkToSubjectTaskSceneObject>("talk_to_subject_2");
    ASSERT_TRUE(talk && empty);
    EXPECT_EQ(talk->target_building(), "church");
    // Three near misses: the wrong building, a different letter case, and the right names in
    // swapped order.
    town.send("subject_talked", "monk", "tavern");
    town.send("subject_talked", "Monk", "church");
    town.send("subject_talked", "church", "monk");
    EXPECT_FALSE(talk->is_complete());
    EXPECT_FALSE(empty->is_complete());
    town.send("subject_talked", "monk", "church");
    // The repeat shows that a completed task is not announced a second time.
    town.send("subject_talked", "monk", "church");
    EXPECT_TRUE(talk->is_complete());
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "task_complete:talk_to_subject"), 1);
    EXPECT_FALSE(empty->is_complete());
    town.send("subject_talked", "", "");
    EXPECT_TRUE(empty->is_complete()) << "empty names match empty names";
}

TEST(SpecialDuelWinTask, TwoTasksCompleteOnOneWinAgainstTheirOpponent)
{
    TaskHarness town(event_tasks_xml);
    auto first = town.add_task<sv::SpecialDuelWinTaskSceneObject>("special_duel_win");
    auto second = town.add_task<sv::SpecialDuelWinTaskSceneObject>("special_duel_win_2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->target_building(), "stadion");
    town.duel().fighting = "peasant";
    town.send("duel_win");
    EXPECT_FALSE(first->is_complete());
    EXPECT_FALSE(second->is_complete());
    // The opponent is right now, but a lost duel must not complete the task; the win that follows
    // does.
    town.duel().fighting = "knight";
    town.send("duel_lost");
    EXPECT_FALSE(first->is_complete());
    town.send("duel_win");
    EXPECT_TRUE(first->is_complete());
    EXPECT_TRUE(second->is_complete());
    EXPECT_EQ(first->text(), L"root/tasks/@special_duel_win");
    // text() asks the scene to name the opponent, so the last recorded key is the knight's.
    EXPECT_EQ(town.scene->named.back(), "knight");
}

TEST(SpecialDuelWinTask, OffersTheSpecialOpponentsToTheDeveloper)
{
    // The selecters must exist before a task offers its choices. The inner block ends the
    // harness's life before they are destroyed again.
    orvel::properties::create_value_selecters();
    {
        TaskHarness town(event_tasks_xml);
        // The opponents are in place before the task is added, and the picker must list them in
        // this same order.
        town.duel().specials = {"knight", "witch"};
        ASSERT_TRUE(town.add_task("special_duel_win"));
        // The cast gives null if nothing, or a selecter of another type, is registered for this
        // property, and the assertion below stops the test before it is used.
        const auto* picker = dynamic_cast<const orvel::properties::StringListPropertyValueSelecter*>(
            orvel::properties::value_selecter("root/scenes/main/tasks/set1/tasks/special_duel_win",
                                              "opponent_name"));
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->count(), 2u);
        EXPECT_STREQ(picker->value_at(0), "knight");
        EXPECT_STREQ(picker->value_at(1), "witch");
    }
    orvel::properties::destroy_value_selecters();
}

TEST(WatchPerformanceTask, OffersThePerformancePickersToTheDeveloper)
{
    orvel::properties::create_value_selecters();
    {
        TaskHarness town(event_tasks_xml);
        ASSERT_TRUE(town.add_task("watch_performance_3"));
        // A task's node path is made of the scene, the set and the element name; the selecters are
        // registered under that path and the property's name.
        const std::string path = "root/scenes/main/tasks/set1/tasks/watch_performance_3";
        EXPECT_TRUE(orvel::properties::value_selecter(path, "performance_group"));
        EXPECT_TRUE(orvel::properties::value_selecter(path, "performance_name"));
    }
    orvel::properties::destroy_value_selecters();
}

TEST(WatchPerformanceTask, CountsAnyViewingWithoutAFilter)
{
    TaskHarness town(event_tasks_xml);
    auto any = town.add_task<sv::WatchPerformanceTaskSceneObject>("watch_performance");
    ASSERT_TRUE(any);
    EXPECT_EQ(any->count(), 3u);
    event_tasks_view(town, "circus", "clowns");
    event_tasks_view(town, "theatre", "drama");
    EXPECT_FALSE(any->is_complete());
    EXPECT_EQ(any->viewed(), 2u);
    // Neither name is in the catalogue, but without a filter nothing is looked up, so this is the
    // third viewing of three.
    event_tasks_view(town, "nowhere", "nothing");
    EXPECT_TRUE(any->is_complete());
    EXPECT_EQ(any->text(), L"root/tasks/@watch_any_performance_count");
}

TEST(WatchPerformanceTask, FiltersBySubGroupGroupAndName)
{
    TaskHarness town(event_tasks_xml);
    auto funny = town.add_task<sv::WatchPerformanceTaskSceneObject>("watch_performance_2");
    auto clowns = town.add_task<sv::WatchPerformanceTaskSceneObject>("watch_performance_3");
    ASSERT_TRUE(funny && clowns);
    EXPECT_EQ(clowns->target_building(), "circus");
    // Lions belong to "wild" and so count for neither task. The theatre's clowns are "funny" and
    // raise the first task to 1, but the second one wants the circus.
    event_tasks_view(town, "circus", "lions");
    event_tasks_view(town, "theatre", "clowns");
    EXPECT_EQ(funny->viewed(), 1u) << "the sub-group of the catalogue record, whatever the group";
    EXPECT_EQ(clowns->viewed(), 0u) << "the named performance shown by another group";
    EXPECT_FALSE(clowns->is_complete());
    // This viewing suits both: the first task reaches 2 of 2, and the second, which sets no count,
    // is done with one.
    event_tasks_view(town, "circus", "clowns");
    EXPECT_TRUE(funny->is_complete());
    EXPECT_TRUE(clowns->is_complete());
    EXPECT_EQ(clowns->text(), L"root/tasks/@watch_performance");
    EXPECT_EQ(funny->short_text(), L"root/tasks_short/@watch_any_performance_funny_count");
}

TEST(WatchPerformanceTask, CountZeroCompletesOnTheFirstViewingMatchingOrNot)
{
    TaskHarness town(event_tasks_xml);
    auto zero = town.add_task<sv::WatchPerformanceTaskSceneObject>("watch_performance_4");
    ASSERT_TRUE(zero);
    // Clowns are not the wanted lions, so nothing is counted, but the viewing still makes the task
    // compare, and 0 viewed meets a count of 0.
    event_tasks_view(town, "circus", "clowns");
    EXPECT_TRUE(zero->is_complete());
    EXPECT_EQ(zero->viewed(), 0u);
}

TEST(WatchPerformanceTask, AnUnknownPerformanceDoesNotCountAgainstASubGroup)
{
    TaskHarness town(event_tasks_xml);
    auto wild = town.add_task<sv::WatchPerformanceTaskSceneObject>("watch_performance_5");
    ASSERT_TRUE(wild);
    // The catalogue record is found by group and name together: the circus has no tigers, and
    // lions under an unknown group have no record either. Without a record there is no sub-group
    // to match.
    event_tasks_view(town, "circus", "tigers");
    event_tasks_view(town, "zoo", "lions");
    EXPECT_EQ(wild->viewed(), 0u);
    event_tasks_view(town, "circus", "lions");
    EXPECT_EQ(wild->viewed(), 1u);
}

TEST(WatchPerformanceTask, KeepsItsViewingsThroughASave)
{
    TaskHarness town(event_tasks_xml);
    ASSERT_TRUE(town.add_task("watch_performance"));
    event_tasks_view(town, "circus", "clowns");
    // Seeing the same performance again counts again, so two viewings are saved.
    event_tasks_view(town, "circus", "clowns");
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    auto loaded =
        boost::dynamic_pointer_cast<sv::WatchPerformanceTaskSceneObject>(town.tasks().tasks.front());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->viewed(), 2u);
    EXPECT_EQ(loaded->count(), 3u);
    // The loaded task goes on from 2, so this third viewing completes it.
    event_tasks_view(town, "theatre", "drama");
    EXPECT_TRUE(loaded->is_complete());
}

TEST(SpendMoneyTask, UsesUpEachBuildingSeparately)
{
    TaskHarness town(event_tasks_xml);
    auto spend = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money");
    ASSERT_TRUE(spend);
    EXPECT_TRUE(spend->initialised());
    EXPECT_EQ(spend->need_spend(), 50u);
    // The list is split at the semicolon and the space after it is dropped. need_spend applies to
    // each building in full and is not shared out between them.
    EXPECT_EQ(spend->buildings(), (std::vector<std::string>{"mill", "taverna"}));
    event_tasks_spend(town, "mill", 30);
    EXPECT_FLOAT_EQ(spend->remaining_money("mill"), 20.0f);
    // Money spent in no building or in an unlisted one is ignored, so the taverna still needs its
    // whole 50.
    event_tasks_spend(town, "", 100);
    event_tasks_spend(town, "tower", 100);
    EXPECT_FLOAT_EQ(spend->remaining_money("taverna"), 50.0f);
    // Only 20 is left for the mill. The extra 10 is dropped and not carried over to the taverna,
    // and the mill's entry is erased, after which remaining_money reports 0 for it.
    event_tasks_spend(town, "mill", 30);
    EXPECT_FLOAT_EQ(spend->remaining_money("mill"), 0.0f);
    EXPECT_EQ(spend->remaining().count("mill"), 0u) << "30 + 30 against 50 uses the building up";
    EXPECT_FALSE(spend->is_complete());
    // With the last entry used up the task completes; reaching the sum exactly is enough.
    event_tasks_spend(town, "taverna", 50);
    EXPECT_TRUE(spend->is_complete()) << "exactly the remaining sum";
}

TEST(SpendMoneyTask, AnEmptyListCompletesAtTheFirstPurchaseAnywhere)
{
    TaskHarness town(event_tasks_xml);
    auto spend = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money_2");
    ASSERT_TRUE(spend);
    // Nothing remains to be spent from the start, yet a frame alone must not complete the task. It
    // takes a purchase, even one without a building.
    town.update();
    EXPECT_FALSE(spend->is_complete());
    event_tasks_spend(town, "", 1);
    EXPECT_TRUE(spend->is_complete());
}

TEST(SpendMoneyTask, TextsByTheNumberOfBuildings)
{
    TaskHarness town(event_tasks_xml);
    auto none = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money_2");
    auto one = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money_3");
    auto three = town.add_task<sv::SpendMoneyTaskSceneObject>("spend_money_4");
    ASSERT_TRUE(none && one && three);
    // No building and one building share the singular text; three buildings get the plural one.
    EXPECT_EQ(none->text(), L"root/tasks/@spend_money_one_building");
    EXPECT_EQ(one->text(), L"root/tasks/@spend_money_one_building");
    EXPECT_EQ(three->text(), L"root/tasks/@spend_money");
    // The target is the name of the task kind, without the element's number, and not the listed
    // mill.
    EXPECT_EQ(one->target_building(), "spend_money");
    EXPECT_EQ(three->building_at(2), "c");
    EXPECT_THROW(three->building_at(3), std::out_of_range);
    try {
        three->building_at(3);
    } catch (const std::out_of_range& error) {
        // The message is part of what is checked. The text thrown by a plain vector::at differs
        // between standard libraries, so building_at cannot simply rely on it.
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
}

TEST(SpendMoneyTask, KeepsItsParametersAndSumsThroughASave)
{
    TaskHarness town(event_tasks_xml);
    ASSERT_TRUE(town.add_task("spend_money"));
    // This leaves 37.5 of 50 for the mill, a sum that the edit below throws away.
    event_tasks_spend(town, "mill", 12.5f);
    // The rebuild gives each building the full new amount, so the mill is back at 70 and the 12.5
    // already spent is forgotten.
    town.set_property("root/scenes/main/tasks/set1/tasks/spend_money", "need_spend", "70");
    auto live = boost::dynamic_pointer_cast<sv::SpendMoneyTaskSceneObject>(town.tasks().tasks.front());
    ASSERT_EQ(live->need_spend(), 70u) << "an edit while the task runs rebuilds the sums";
    // 70 - 12.5 = 57.5 for the mill, with the taverna untouched at 70; these are the sums the save
    // has to keep.
    event_tasks_spend(town, "mill", 12.5f);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    auto loaded = boost::dynamic_pointer_cast<sv::SpendMoneyTaskSceneObject>(town.tasks().tasks.front());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->need_spend(), 70u);
    EXPECT_FLOAT_EQ(loaded->remaining_money("mill"), 57.5f);
    EXPECT_FLOAT_EQ(loaded->remaining_money("taverna"), 70.0f);
    // Not read from the description again after loading.
    town.set_property("root/scenes/main/tasks/set1/tasks/spend_money", "need_spend", "10");
    EXPECT_EQ(loaded->need_spend(), 70u);
}

TEST(SpendMoneyTask, AVersionZeroBlockRebuildsItsBuildingsAndAmount)
{
    // The old block is written by hand in the order the reader expects: version, base part, number
    // of buildings, a name and a remaining sum for each, and a closing flag. Changing the order or
    // the width of a field here would test a different format.
    std::ostringstream bytes;
    {
        orvel::io::OStream out(bytes.rdbuf());
        out.write_raw32(std::int32_t{0});
        // The qualified call writes just the base class's part, bypassing the task's own write(),
        // which would add its present-day fields.
        sv::SpendMoneyTaskSceneObject("chapter", "spend_money").sv::BaseTaskSceneObject::write(out);
        out.write_raw32(std::int32_t{2});
        out.write_string(std::string("taverna"));
        out.write_float(30.5f);
        out.write_string(std::string("bakery"));
        out.write_float(12.4f);
        out.write_bool(true);
    }
    std::istringstream in_bytes(bytes.str());
    orvel::io::IStream in(in_bytes.rdbuf());
    // Built without a name or a scene, so what is checked below comes from the block or from
    // read().
    sv::SpendMoneyTaskSceneObject task;
    task.read(in);
    ASSERT_TRUE(in.good());
    // The names come back sorted, although the taverna was written first.
    EXPECT_EQ(task.buildings(), (std::vector<std::string>{"bakery", "taverna"}));
    // The block holds no needed amount, only what remains. The 31 is derived from the larger sum,
    // 30.5, rounded up to a whole number.
    EXPECT_EQ(task.need_spend(), 31u);
    EXPECT_TRUE(task.initialised());
    // The rounding touches need_spend alone; the remaining sums keep their fractions.
    EXPECT_FLOAT_EQ(task.remaining_money("bakery"), 12.4f);
}

} // namespace

} // namespace sun_vale_test
