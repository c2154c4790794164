// The duel-win task: counting wins, per day, against one opponent, early
// completion at activation, and its texts.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/kinds/DuelWinTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Drives duel-win tasks through a TaskHarness built from this description: a task is added by its
// element name, hears named actions such as duel_win and new_day, and is then asked for its win
// count, completion and text. Opponent tasks also depend on the harness's duel state, so order and
// position are set before the task is added, and fighting before a win is sent. The last test
// leaves the harness out and asks a bare scene for a character's display name.
const char* const duel_xml = R"(<tasks><set1><tasks>
    <duel_win/>
    <duel_win_2 need_win="3"/>
    <duel_win_3 need_win="3" during_one_day="true"/>
    <duel_win_4 opponent_name="rufus"/>
    <duel_win_5 need_win="0" opponent_name="rufus"/>
    <duel_win_6 need_win="2"/>
</tasks></set1></tasks>)";

using DuelWinTaskPtr = boost::shared_ptr<sv::DuelWinTaskSceneObject>;

TEST(DuelWinTask, CountsWinsAcrossDaysAndASavedGame)
{
    TaskHarness town(duel_xml);
    // Added first so that it sits at index 0 of the task list, where it is looked up again after
    // the reload.
    DuelWinTaskPtr three = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_2");
    DuelWinTaskPtr one = town.add_task<sv::DuelWinTaskSceneObject>("duel_win");
    // One win completes the element without need_win, while the task that needs three stands at 1.
    town.send("duel_win");
    EXPECT_TRUE(one->is_complete());
    town.send("new_day");
    town.send("duel_win");
    EXPECT_EQ(three->wins(), 2);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    // The pointer is fetched again from the list, so that the checks below read the loaded task
    // and not the one from before the save.
    three = boost::dynamic_pointer_cast<sv::DuelWinTaskSceneObject>(town.tasks().tasks[0]);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->wins(), 2);
    EXPECT_FALSE(three->is_complete());
    town.send("duel_win");
    EXPECT_TRUE(three->is_complete());
    town.send("duel_win");
    EXPECT_EQ(three->wins(), 3); // no counting once complete
}

TEST(DuelWinTask, ANewDayRestartsTheCountOfAOneDayTask)
{
    TaskHarness town(duel_xml);
    DuelWinTaskPtr task = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_3");
    town.send("duel_win");
    town.send("duel_win");
    // Two of three wins are in hand here. The new day sets the count to 0, so the next win makes 1
    // and not 3, and the task stays open.
    town.send("new_day");
    EXPECT_EQ(task->wins(), 0);
    town.send("duel_win");
    EXPECT_FALSE(task->is_complete());
    town.send("duel_win");
    town.send("duel_win");
    EXPECT_TRUE(task->is_complete());
    town.send("new_day"); // also when complete
    EXPECT_EQ(task->wins(), 0);
}

TEST(DuelWinTask, CountsOnlyWinsAgainstItsOpponent)
{
    TaskHarness town(duel_xml);
    town.duel().order = {"anna", "rufus", "zed"};
    // Positions count from 0, so 1 points at rufus himself; he is not yet passed.
    town.duel().position = 1;
    DuelWinTaskPtr task = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_4");
    EXPECT_FALSE(task->is_complete()); // rufus is the one to fight now
    town.duel().fighting = "anna";
    town.send("duel_win");
    EXPECT_FALSE(task->is_complete());
    EXPECT_EQ(task->wins(), 0);
    town.duel().fighting = "rufus";
    town.send("duel_win");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(task->text(), L"Beat rufus the great");
    // The text asks the scene to name the opponent, and the scene records the key it was given.
    // One text() call leaves one entry.
    EXPECT_EQ(town.scene->named, (std::vector<std::string>{"rufus"}));
}

TEST(DuelWinTask, AnOpponentAlreadyPassedCompletesAtActivation)
{
    TaskHarness town(duel_xml);
    town.duel().order = {"anna", "rufus", "zed"};
    // Position 2 is zed, so rufus at index 1 is already behind and no further win is needed.
    town.duel().position = 2;
    DuelWinTaskPtr task = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_4");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:duel_win_4"}));
    // A name outside the order changes nothing.
    town.duel().order = {"anna"};
    town.scene->remove_object(task.get());
    DuelWinTaskPtr other = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_4", "set2");
    EXPECT_FALSE(other->is_complete());
}

TEST(DuelWinTask, NeedingNoWinCompletesOnAnyWin)
{
    TaskHarness town(duel_xml);
    town.duel().fighting = "anna";
    DuelWinTaskPtr task = town.add_task<sv::DuelWinTaskSceneObject>("duel_win_5");
    EXPECT_FALSE(task->is_complete());
    // The win is against anna, not rufus, so the count stays 0; yet a win makes the task compare,
    // and 0 wins meet a need of 0. Adding the task alone did not complete it.
    town.send("duel_win");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(task->wins(), 0);
}

TEST(DuelWinTask, Texts)
{
    TaskHarness town(duel_xml);
    const struct
    {
        const char* task;
        const wchar_t* text;
    } cases[] = {
        {"duel_win", L"root/tasks/@duel_win"},
        {"duel_win_6", L"Win 2 duels"},
        {"duel_win_3", L"Win 3 today"},
    };
    // The wording depends on the parameters: a single win uses the plain text, need_win="2" puts
    // the number in, and during_one_day selects the "today" form.
    for (const auto& c : cases) {
        auto task = town.add_task(c.task);
        EXPECT_EQ(task->text(), c.text) << c.task;
        EXPECT_EQ(task->target_building(), "stadion");
    }
}

} // namespace

} // namespace sun_vale_test

namespace sun_vale_test {

// A game's scene names no characters itself: the opponent is shown by the
// name its character generator made (as the arena shows it), never by key.
TEST(DuelWinTask, APlainScenesOpponentIsNamedByItsCharacterGenerator)
{
    sv::Scene scene("main");
    scene.character_generator.character_sets["rival_3"] = "girl_set";
    // The exact name is not fixed here; it must differ from the key, not be empty, and equal what
    // the generator itself returns for that key.
    const std::wstring name = sv::character_display_name(scene, "rival_3");
    EXPECT_NE(name, L"rival_3");
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, scene.character_generator.part_lists("rival_3"));
    EXPECT_EQ(sv::character_display_name(scene, "rival_3"), name) << "made once, then kept";
}

} // namespace sun_vale_test
