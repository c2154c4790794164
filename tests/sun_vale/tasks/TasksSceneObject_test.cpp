// The tasks object: task sets from the description, the completion check
// and its conditions, the race against the opponents, the windows in turn,
// the rewards, the cheats, the music and the saved block.

#include "sun_vale/tasks/TasksTown.h"

#include "orvel/Exception.h"
#include "orvel/LogCapture.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SleepTaskSceneObject.h"
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Each set serves a case: set_a lists an unknown kind that must be skipped, set_b gives one
// opponent different days for the two modes, set_end holds the have_fun task of free play, and
// set_last has no on_complete, so the chain stops there.
const char* const chain_xml = R"(
<tasks>
    <set_a>
        <tasks tasks="money; no_such_kind; sleep"><money value="10"/></tasks>
        <on_start actions="set_mark"><set_mark name="a_started"/></on_start>
        <on_complete actions="activate_task_set"><activate_task_set name="set_b"/></on_complete>
    </set_a>
    <set_b>
        <tasks tasks="sleep; talk_to_subject" opponent_days_2="3" hardcore_opponent_days_2="5"/>
        <on_complete actions="activate_task_set"><activate_task_set name="set_end"/></on_complete>
    </set_b>
    <set_end><tasks tasks="have_fun"/></set_end>
    <set_last><tasks tasks="sleep"/></set_last>
</tasks>)";

// Two opponents and no days given, so the race tests run on the default days, 1.0 and 1.2 for the
// first two.
const char* const race_xml = R"(
<opponents opponents="ann; bob"/>
<tasks>
    <set_a><tasks tasks="sleep"/>
        <on_complete actions="activate_task_set"><activate_task_set name="set_b"/></on_complete>
    </set_a>
    <set_b><tasks tasks="sleep"/></set_b>
</tasks>)";

// An expired task keeps its slot as "(gone)", so a comparison with the expected list shows which
// one is missing.
std::vector<std::string> tasks_test_names(const sv::TasksSceneObject& tasks)
{
    std::vector<std::string> names;
    for (const auto& task : tasks.current_tasks())
        names.push_back(task ? task->task_name() : "(gone)");
    return names;
}

// Completes every current task.
void tasks_test_complete_all(TasksTown& town)
{
    for (const auto& task : town.tasks().current_tasks())
        if (task)
            task->set_complete(true);
}

TEST(TasksSceneObject, BonusTablesByPlaceAndMode)
{
    struct Case
    {
        std::int32_t mode;
        std::vector<std::uint32_t> scores;
    };
    // Mode 1 pays the table times 1.1: 1000 becomes 1100 and 200 becomes 220. The table has five
    // entries, so places 5 and 6 give 0 in both modes, while score_bonus() itself stays unscaled.
    for (const Case& c :
         {Case{0, {1000, 800, 600, 400, 200, 0, 0}}, Case{1, {1100, 880, 660, 440, 220, 0, 0}}}) {
        TasksTown town(chain_xml, c.mode);
        sv::TasksSceneObject& tasks = town.tasks();
        EXPECT_EQ(tasks.morale_bonus(), (std::vector<float>{1.0f, 0.9f, 0.8f, 0.7f, 0.6f}));
        EXPECT_EQ(tasks.score_bonus(), (std::vector<std::uint32_t>{1000, 800, 600, 400, 200}));
        for (std::uint32_t place = 0; place < c.scores.size(); ++place)
            EXPECT_EQ(tasks.score_bonus_for_place(place), c.scores[place])
                << "mode " << c.mode << " place " << place;
        // An activation without a place stores -1. Cast to unsigned that is 4294967295, far past
        // the table, and must give 0 and not read outside it.
        EXPECT_EQ(tasks.score_bonus_for_place(static_cast<std::uint32_t>(-1)), 0u);
        // The morale bonus is the place's factor times the hero's effective maximum: place 0 gives
        // all of it, place 4 gives 0.6 of it, and place 5 lies past the table and gives nothing.
        town.hero().params.max_morale = 50;
        EXPECT_FLOAT_EQ(tasks.morale_bonus_for_place(0), town.hero().effective_max_morale());
        EXPECT_FLOAT_EQ(tasks.morale_bonus_for_place(4), 0.6f * town.hero().effective_max_morale());
        EXPECT_FLOAT_EQ(tasks.morale_bonus_for_place(5), 0.0f);
    }
}

// The bonuses are unsigned: a negative text in the data gives no bonus, not
// a huge one.
TEST(TasksSceneObject, ANegativeScoreBonusGivesNone)
{
    const std::string xml =
        R"(<tasks score_bonus_1="-5" score_bonus_2="-2147483648" score_bonus_3="99999999999" score_bonus_4="3">
        <set_a><tasks tasks="sleep"/></set_a></tasks>)";
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TasksTown town(xml, mode);
        sv::TasksSceneObject& tasks = town.tasks();
        // Both negative texts become 0, 99999999999 is held at the largest signed 32-bit value, 3
        // is taken as it is, and the fifth entry, absent from the data, keeps its default of 200.
        EXPECT_EQ(tasks.score_bonus(), (std::vector<std::uint32_t>{0, 0, 2147483647, 3, 200}));
        EXPECT_EQ(tasks.score_bonus_for_place(0), 0u);
        EXPECT_EQ(tasks.score_bonus_for_place(1), 0u);
        // This holds in both modes, because 3 x 1.1 = 3.3 loses its fraction.
        EXPECT_EQ(tasks.score_bonus_for_place(3), 3u);
        // Mode 0 gives exactly 2147483647. Mode 1 gives about 2362232011, which still fits an
        // unsigned 32-bit value but would turn negative in a signed one, hence the lower bound in
        // place of an exact number.
        EXPECT_GE(tasks.score_bonus_for_place(2), 2147483647u);
    }
}

TEST(TasksSceneObject, ActivationMakesTheListedTasksInOrder)
{
    TasksTown town(chain_xml);
    sv::TasksSceneObject& tasks = town.tasks();
    EXPECT_EQ(tasks.current_task_set(), "");
    EXPECT_FALSE(tasks.is_task_set_finished("set_a"));
    // Set before the activation, so the money task, which asks for 10, finds its goal met at once.
    town.hero().money_value = 10;
    tasks.activate_task_set("set_a");
    // The set lists three kinds. The unknown one leaves no empty slot, so sleep moves up to index
    // 1.
    EXPECT_EQ(tasks_test_names(tasks), (std::vector<std::string>{"money", "sleep"}));
    EXPECT_TRUE(tasks.current_tasks()[0]->is_complete()) << "already satisfied: completed at activation";
    EXPECT_FALSE(tasks.current_tasks()[1]->is_complete());
    EXPECT_EQ(tasks.current_task_set(), "set_a");
    EXPECT_TRUE(tasks.start_pending());
    ASSERT_EQ(tasks.activations().size(), 1u);
    EXPECT_EQ(tasks.activations()[0].place, -1);
    // The default days, each the one before times a growing factor: 1.0, x 1.2 = 1.2, x 1.4 =
    // 1.68, x 1.6 = 2.688. They are filled although this description names no opponents.
    EXPECT_EQ(tasks.opponent_days(), (std::vector<float>{1.0f, 1.2f, 1.68f, 2.688f}));
    EXPECT_EQ(town.scene->task_completed("money"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->task_completed("sleep"), std::optional<bool>(false));
    // The activation announcement and the on-start actions come next frame.
    EXPECT_EQ(town.count("custom:task_set_activated"), 0u);
    // Activation by itself sets the pending flag. The first update announces the set, runs
    // on_start and clears the flag.
    town.update();
    EXPECT_EQ(town.count("custom:task_set_activated"), 1u);
    EXPECT_FALSE(tasks.start_pending());
    EXPECT_TRUE(town.scene->has_mark("a_started"));
    // An empty name removes the tasks and keeps the last set's name.
    tasks.activate_task_set("");
    EXPECT_TRUE(tasks.current_tasks().empty());
    EXPECT_EQ(tasks.current_task_set(), "set_a");
    EXPECT_FALSE(tasks.is_task_set_finished("set_a"));
}

TEST(TasksSceneObject, AChainRunsSetAToCompletionAndOnToB)
{
    TasksTown town(chain_xml);
    sv::TasksSceneObject& tasks = town.tasks();
    tasks.activate_task_set("set_a");
    town.update();
    // After the hero's start, which fills its values.
    town.hero().params.max_morale = 40;
    town.hero().params.morale = 10;
    // The update above may have saved the game. Removing the file makes saved() below speak for
    // the completion alone.
    town.forget_save();
    tasks_test_complete_all(town);
    // No completion while a building is open.
    town.scene->current_building = "mill";
    // All tasks are complete, yet an open building holds the completion back. It is not lost: the
    // same tasks end the set in the next update, once the building's name is cleared.
    town.update();
    EXPECT_FALSE(tasks.winner_screen());
    town.scene->current_building.clear();
    // Only what the completion attaches (the HUD attached its interface before).
    town.attached.clear();
    town.update();
    // Over: the windows open, the rewards are given once, the game is saved.
    ASSERT_TRUE(town.windows->winner && town.windows->trophy_room);
    EXPECT_EQ(tasks.winner_screen(), town.windows->winner);
    // Both windows exist from the start of the sequence, but the trophy room stays disabled until
    // the winner window has closed.
    EXPECT_FALSE(town.windows->trophy_room->enabled());
    EXPECT_EQ(town.attached, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 2}, {2, 3}}));
    EXPECT_EQ(town.count("push_modal_state"), 2u);
    ASSERT_EQ(town.windows->trophy_room->newest.size(), 1u);
    EXPECT_EQ(town.windows->trophy_room->newest[0].task_set, "set_a");
    EXPECT_TRUE(tasks.rewards_given());
    // Worked out: 10 + 1.0 x 40 = 50, held at the maximum of 40.
    EXPECT_FLOAT_EQ(town.hero().params.morale, 40.0f) << "first place: + health, capped at health";
    EXPECT_EQ(town.game->points(), 1000);
    EXPECT_TRUE(town.saved());
    // The rewards and the save come when the windows open, while the set counts as finished only
    // after the winner window closes. A game loaded in between therefore relies on rewards_given
    // to avoid paying twice.
    EXPECT_FALSE(tasks.set_finished());
    town.update();
    EXPECT_EQ(town.game->points(), 1000) << "the rewards come once per set";

    // The winner closes: the set is finished.
    town.forget_save();
    // Closing calls the tasks object back at once, which pops one modal state. The set itself ends
    // in the next update, so the pop is checked before it.
    town.windows->winner->close();
    EXPECT_EQ(town.count("pop_modal_state"), 1u);
    town.update();
    EXPECT_TRUE(town.windows->trophy_room->enabled());
    EXPECT_FALSE(tasks.winner_screen());
    EXPECT_TRUE(tasks.is_task_set_finished("set_a"));
    ASSERT_EQ(tasks.trophies().size(), 1u);
    EXPECT_EQ(tasks.trophies()[0].task_set, "set_a");
    // Places count from 0, so this is the first place.
    EXPECT_EQ(tasks.trophies()[0].place, 0);
    EXPECT_EQ(tasks.trophies()[0].task_texts.size(), 2u);
    EXPECT_EQ(town.count("task_set_complete:set_a"), 1u);
    // Set by the on_complete action of set_a in the same update, which is why the checks from here
    // on already see the tasks, days and window of set_b.
    EXPECT_EQ(tasks.current_task_set(), "set_b");
    EXPECT_EQ(tasks_test_names(tasks), (std::vector<std::string>{"sleep", "talk_to_subject"}));
    // The town runs in mode 0, so opponent_days_2 applies with its 3 and not the hardcore value of
    // 5. The attribute counts from 1, the vector from 0.
    EXPECT_EQ(tasks.opponent_days()[1], 3.0f);
    EXPECT_TRUE(tasks.tasks_screen_shown());
    EXPECT_TRUE(town.saved());
    // The tasks window was queued for the scene's delayed actions, which
    // the scene runs after its objects.
    EXPECT_EQ(town.windows->tasks_screens, 1);
    EXPECT_EQ(town.count("custom:open_screen"), 1u);
    ASSERT_TRUE(tasks.tasks_screen());
    EXPECT_EQ(town.attached.back(), (std::pair<std::int32_t, std::int32_t>{0, 6}));
    // The trophy room closes: its stage ends, the textures go.
    town.windows->trophy_room->close();
    town.update();
    EXPECT_FALSE(tasks.trophy_room());
    EXPECT_EQ(town.windows->releases, 1);
    // The chain has gone on to set_b, so closing the trophy room asks for no survey.
    EXPECT_EQ(town.windows->surveys, 0);
}

TEST(TasksSceneObject, TheFreePlaySetOpensTheFinalWindowWithItsMusic)
{
    TasksTown town(chain_xml);
    sv::TasksSceneObject& tasks = town.tasks();
    // Starting at set_b saves a step: its completion activates set_end, the free-play set.
    tasks.activate_task_set("set_b");
    town.update();
    tasks_test_complete_all(town);
    town.update();
    ASSERT_TRUE(town.windows->winner);
    // Drops the attachments of the winner window and the trophy room, so the list checked below
    // holds the final screen's alone.
    town.attached.clear();
    town.windows->winner->close();
    town.update();
    EXPECT_TRUE(tasks.final_set_reached());
    ASSERT_TRUE(town.windows->final_screen);
    EXPECT_TRUE(town.windows->trophy_room->final_mode);
    // The final screen goes under the room, which covers the window: the
    // room runs on to its exit, and the screen waits, taking no input and
    // no time, until the room has closed.
    EXPECT_EQ(town.attached, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));
    EXPECT_TRUE(town.windows->trophy_room->enabled());
    EXPECT_FALSE(town.windows->final_screen->enabled());
    EXPECT_EQ(town.windows->tasks_screens, 0) << "no tasks window for the free-play set";
    EXPECT_TRUE(town.music->modes.empty());
    // A second update with the room still open shows that the final screen goes on waiting and
    // does not come up a frame later.
    town.update();
    EXPECT_TRUE(town.windows->trophy_room->enabled());
    EXPECT_FALSE(town.windows->final_screen->enabled());
    town.windows->trophy_room->close();
    town.update();
    EXPECT_TRUE(town.windows->final_screen->enabled());
    // Mode 5 is set when the final screen is enabled, not when it is made, and mode 3 follows when
    // it closes. The recorded list keeps the order, so both calls are checked.
    EXPECT_EQ(town.music->modes, (std::vector<std::int32_t>{5}));
    town.windows->final_screen->close();
    town.update();
    EXPECT_FALSE(tasks.final_screen());
    EXPECT_EQ(town.music->modes, (std::vector<std::int32_t>{5, 3}));
}

TEST(TasksSceneObject, TheEndOfTheChainStartsTheSurvey)
{
    TasksTown town(chain_xml);
    town.tasks().activate_task_set("set_last");
    town.update();
    tasks_test_complete_all(town);
    town.update();
    ASSERT_TRUE(town.windows->winner);
    town.windows->winner->close();
    town.update();
    // Nothing follows set_last, so its end leaves no tasks and no tasks window to open.
    EXPECT_TRUE(town.tasks().current_tasks().empty());
    EXPECT_EQ(town.windows->tasks_screens, 0);
    // The survey waits for the trophy room as well: it starts in the update after the room closes.
    town.windows->trophy_room->close();
    town.update();
    EXPECT_EQ(town.windows->surveys, 1);
}

TEST(TasksSceneObject, WithoutWindowsASetEndsWithRewards)
{
    TasksTown town(chain_xml);
    // The makers now return null windows. With nothing to wait for, the set must be rewarded,
    // finished and followed by set_b within one update, and no modal state may be pushed, since no
    // window would pop it.
    town.windows->windows = false;
    sv::TasksSceneObject& tasks = town.tasks();
    tasks.activate_task_set("set_a");
    town.update();
    tasks_test_complete_all(town);
    town.update();
    EXPECT_TRUE(tasks.is_task_set_finished("set_a"));
    EXPECT_EQ(town.count("push_modal_state"), 0u);
    EXPECT_EQ(town.game->points(), 1000) << "the rewards still come";
    EXPECT_EQ(tasks.current_task_set(), "set_b");
    town.update();
    EXPECT_EQ(town.windows->releases, 1) << "the trophy stage ended without a trophy room";
}

// A layer that shows its own windows.
class TasksTestOwnWindows : public sv::TasksSceneObject
{
public:
    // Each override switches off one of the stages the tasks object would otherwise run itself.
    // The test below checks that the set still ends with its rewards.
    bool uses_trophy_room_screen() const override { return false; }
    bool uses_task_winner_screen() const override { return false; }
    bool uses_survey() const override { return false; }
};

TEST(TasksSceneObject, ALayerWithItsOwnWindowsEndsSetsWithoutOurs)
{
    TasksTown town(chain_xml);
    // The built tasks object goes first so that add_object can put the replacement into the
    // scene's tasks member. The assertion makes sure of it, because town.tasks() and the helpers
    // work through that member.
    town.scene->remove_object(town.scene->tasks.get());
    auto tasks = boost::make_shared<TasksTestOwnWindows>();
    town.scene->add_object(tasks);
    ASSERT_EQ(town.scene->tasks, tasks);
    tasks->activate_task_set("set_last");
    town.update();
    tasks_test_complete_all(town);
    town.update();
    EXPECT_TRUE(tasks->is_task_set_finished("set_last"));
    EXPECT_FALSE(town.windows->winner);
    EXPECT_FALSE(town.windows->trophy_room);
    EXPECT_EQ(town.game->points(), 1000);
    town.update();
    EXPECT_EQ(town.windows->surveys, 0) << "no survey for such a layer";
}

TEST(TasksSceneObject, InHardcoreTheOpponentsCanFinishFirst)
{
    TasksTown town(race_xml, 1);
    sv::TasksSceneObject& tasks = town.tasks();
    tasks.activate_task_set("set_a");
    // The test fixes the order of the opponents: bob first, ann second. With both through before
    // the hero, the hero takes place 2, the third.
    town.opponents().rankings["set_a"] = {"bob", "ann"};
    town.update();
    // After the hero's start, which fills its values.
    town.hero().params.max_morale = 100;
    town.hero().params.morale = 10;
    EXPECT_FALSE(tasks.winner_screen());
    // Three days later both opponents are through (1.0 and 1.2 days).
    town.scene->days += 3;
    town.update();
    ASSERT_TRUE(tasks.winner_screen());
    const std::size_t first_push = town.first("push_modal_state");
    const std::size_t pre = town.first("opponents_pre_term_complete");
    // first() returns the log's size for a missing entry, so this proves the announcement was made
    // before its position is compared. It has to precede the first window.
    ASSERT_LT(pre, town.log.size());
    EXPECT_LT(pre, first_push);
    // The hero came third: 600 x 1.1 and 0.8 x health; the opponents get
    // theirs by rank.
    EXPECT_EQ(town.game->points(), 660);
    // Worked out: 10 + 0.8 x 100 = 90, below the maximum of 100, so nothing is cut off.
    EXPECT_FLOAT_EQ(town.hero().params.morale, 90.0f);
    EXPECT_EQ(town.opponents().scores["bob"], 880);
    EXPECT_EQ(town.opponents().scores["ann"], 660);
}

TEST(TasksSceneObject, AnUnrankedOpponentGetsNoBonus)
{
    TasksTown town(race_xml, 0);
    sv::TasksSceneObject& tasks = town.tasks();
    tasks.activate_task_set("set_a");
    // ann is left out of the ranking on purpose. The lookup finds no place for her, and that must
    // not be taken for place 0.
    town.opponents().rankings["set_a"] = {"bob"};
    town.update();
    tasks_test_complete_all(town);
    town.update();
    ASSERT_TRUE(tasks.rewards_given());
    EXPECT_EQ(town.opponents().scores["ann"], 0) << "no place: no first-place bonus";
    // The hero completed the tasks and holds place 0, so bob, first among the opponents, gets the
    // second entry of the table, unscaled in mode 0.
    EXPECT_EQ(town.opponents().scores["bob"], 800);
}

TEST(TasksSceneObject, InCasualTheOpponentsNeverFinishFirst)
{
    TasksTown town(race_xml, 0);
    town.tasks().activate_task_set("set_a");
    town.opponents().rankings["set_a"] = {"bob", "ann"};
    // Thirty days lie far beyond both opponents' days, so the mode alone keeps the set open.
    // Several updates make sure that it does not end a frame late.
    town.scene->days += 30;
    for (int i = 0; i < 3; ++i)
        town.update();
    EXPECT_FALSE(town.tasks().winner_screen());
    EXPECT_FALSE(town.tasks().rewards_given());
}

TEST(TasksSceneObject, TheCheatFinishesTheSetWithOrWithoutTheSequence)
{
    {
        // Each half has its own block so that the first town is gone before the second is built.
        // Both use the same folder, named after the process and the test, and both install the
        // shared window makers and skin.
        TasksTown town(chain_xml);
        town.tasks().activate_task_set("set_a");
        town.update();
        // The action leaves a request which the next update carries out. Without Control the set
        // ends directly: on_complete still runs and activates set_b, but windows and rewards are
        // left out.
        town.cheat(true, false);
        town.update();
        EXPECT_TRUE(town.tasks().is_task_set_finished("set_a"));
        EXPECT_FALSE(town.windows->winner);
        EXPECT_EQ(town.game->points(), 0) << "no rewards";
        EXPECT_EQ(town.tasks().current_task_set(), "set_b");
        EXPECT_FALSE(town.tasks().tasks_screen_shown());
        town.update();
        EXPECT_EQ(town.windows->tasks_screens, 0);
        // Were the request still standing, it would finish set_b here as well.
        town.update();
        EXPECT_FALSE(town.tasks().is_task_set_finished("set_b")) << "the request lasted one frame";
    }
    {
        TasksTown town(chain_xml);
        town.tasks().activate_task_set("set_a");
        town.update();
        town.cheat(true, true);
        town.update();
        ASSERT_TRUE(town.windows->winner) << "with Control: through the windows";
        EXPECT_EQ(town.game->points(), 1000);
        // The windows are open and the winner is not closed yet, so the rewards have come but the
        // set is not finished.
        EXPECT_FALSE(town.tasks().is_task_set_finished("set_a"));
    }
}

TEST(TasksSceneObject, TheCheatCompletesTheTasksButTalks)
{
    TasksTown town(chain_xml);
    town.tasks().activate_task_set("set_b");
    // Without finish_set the cheat completes the single tasks and leaves the ending of the set to
    // the usual check. The talk task stays open, so set_b remains the current set.
    town.cheat(false, false);
    town.update();
    const auto list = town.tasks().current_tasks();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->is_complete());
    EXPECT_FALSE(list[1]->is_complete()) << "the talk task";
}

TEST(TasksSceneObject, CustomActionsOpenAndCloseTheWindows)
{
    TasksTown town(chain_xml);
    // Custom actions are handled while they are dispatched, so the results can be checked without
    // an update.
    town.custom("activate_task_set", {{"name", "set_b"}});
    EXPECT_EQ(town.tasks().current_task_set(), "set_b");
    town.custom("open_screen", {{"name", "tasks"}});
    ASSERT_TRUE(town.tasks().tasks_screen());
    // Holding the first window keeps it alive, so the new one cannot land at the same address and
    // make the comparison below misleading.
    const auto first = town.tasks().tasks_screen();
    // The fake window is 80 high, so at y = -80 it lies just above the top edge. Its resting
    // place, y = 20, is set by the maker.
    EXPECT_EQ(first->position().y, -80) << "slides in from above";
    town.custom("open_screen", {{"name", "tasks"}});
    EXPECT_NE(town.tasks().tasks_screen(), first) << "replaced by a new window";
    town.custom("open_screen", {{"name", "task_progress"}});
    ASSERT_TRUE(town.tasks().task_progress_screen());
    town.custom("subject_talked", {{"subject_name", "monk"}, {"building_name", "church"}});
    town.custom("close_screen");
    // Closing takes several frames, so the loop runs until the window is gone. The limit of 200
    // updates, 20 seconds of game time, turns a window that never goes into a failed check and not
    // an endless test.
    for (int i = 0; i < 200 && town.tasks().tasks_screen(); ++i)
        town.update(0.1f);
    EXPECT_FALSE(town.tasks().tasks_screen());
    EXPECT_FALSE(town.tasks().task_progress_screen());
}

TEST(TasksSceneObject, OnlyASetWithoutTasksIsLoggedAndOnceByName)
{
    TasksTown town(chain_xml);
    // The capture has to exist before the activations whose messages it counts.
    orvel::LogCapture log("SunVale.Tasks");
    // The sets' own nodes hold no values; their "tasks" nodes describe them.
    town.tasks().activate_task_set("set_b");
    town.tasks().activate_task_set("set_a");
    EXPECT_EQ(log.count("not described"), 0u) << log.text();
    town.tasks().activate_task_set("nowhere_set");
    // The second activation of the same unknown name must add no second line to the log.
    town.tasks().activate_task_set("nowhere_set");
    EXPECT_EQ(log.count("\"nowhere_set\""), 1u) << log.text();
    EXPECT_TRUE(town.tasks().current_tasks().empty());
}

} // namespace

} // namespace sun_vale_test
