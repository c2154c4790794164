// The quests on a scene that adds a quests object: the records and
// characters from the description (at most 50 quests), the task-set index
// built from the quests' dialogs, quests becoming available when their
// sets are finished and never again once completed, the characters shown,
// the grade names and the saved sets.

#include "sun_vale/tasks/TasksTown.h"

#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/QuestResultKind.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sun_vale_test {

namespace {

// Builds a town from an xml description, adds a quests object to its scene, and compares what the
// object reads and remembers. The records come from the description, while the active and
// completed quests and the shown characters are sets that change as the town runs. Finished task
// sets, custom actions and the quest control change them. The link from a task set to its quest is
// indirect: quest_1 opens dlg_1, whose yes answer activates set_q, so set_q belongs to quest_1.
const char* const quests_town_xml = R"(
<quests quests_count="3" characters="smith_guy; baker_gal ; twin">
    <quests>
        <quest_1 activate_after_task="set_a" building="mill" character="monk" interior="hall"
                 time_gold="10" time_silver="20" time_bronze="30">
            <actions actions="show_dialog"><show_dialog name="dlg_1"/></actions>
        </quest_1>
        <quest_2 activate_after_task="set_a; set_b"/>
        <quest_3/>
    </quests>
    <characters>
        <smith_guy building="mill" character="boy"/>
        <baker_gal building="bakery" character="girl"/>
        <twin building="bakery" character="boy"/>
    </characters>
</quests>
<dialogs>
    <dlg_1 pages_count="1"><page_1 spots="talk">
        <talk answers="yes no"><actions><yes actions="set_mark; activate_task_set"><activate_task_set name="set_q"/></yes></actions></talk>
    </page_1></dlg_1>
</dialogs>
<tasks>
    <set_a><tasks tasks="sleep"/></set_a>
    <set_q><tasks tasks="sleep"/></set_q>
</tasks>)";

// The town with a quests object added, as the second layer's scene does.
boost::shared_ptr<sv::QuestsSceneObject> quests_added(TasksTown& town)
{
    // The scene takes up the object through its own quests member when it is added. The returned
    // pointer is a further owner, so a test that wants the old scene gone must reset it too.
    auto quests = boost::make_shared<sv::QuestsSceneObject>();
    town.scene->add_object(quests);
    return quests;
}

// Makes the set current, lets the cheat finish its tasks instead of playing them, then updates the
// town, after which the set counts as finished. The set must be in the description, as set_a and
// set_q are.
void quests_finish_set(TasksTown& town, const std::string& set)
{
    town.tasks().activate_task_set(set);
    town.cheat(true, false);
    town.update();
}

TEST(Quests, ReadsTheQuestsCharactersAndTheTaskSetIndex)
{
    TasksTown town(quests_town_xml);
    auto quests = quests_added(town);
    EXPECT_EQ(town.scene->quests, quests);
    ASSERT_EQ(quests->quests().size(), 3u);
    const auto& first = *quests->quests().at("quest_1");
    EXPECT_EQ(first.activate_after_task, (std::set<std::string>{"set_a"}));
    // The array holds the times in the order gold, silver, bronze, whatever the order of the
    // attributes.
    EXPECT_EQ(first.result_time, (std::array<float, 3>{10, 20, 30}));
    std::string out;
    EXPECT_TRUE(quests->quest_building("quest_1", out));
    EXPECT_EQ(out, "mill");
    EXPECT_TRUE(quests->quest_interior("quest_1", out));
    EXPECT_EQ(out, "hall");
    // An unknown quest is answered with false, not with an exception.
    EXPECT_FALSE(quests->quest_character("quest_9", out));
    EXPECT_EQ(quests->dialog_of_quest("quest_1"), "dlg_1");
    EXPECT_EQ(quests->dialog_of_quest("quest_2"), "");
    EXPECT_EQ(quests->task_set_quests(), (std::map<std::string, std::string>{{"set_q", "quest_1"}}));
    EXPECT_EQ(quests->quest_of_task_set("set_q"), "quest_1");
    // set_a is what quest_1 waits for, not something its dialog starts, so the index has no quest
    // for it.
    EXPECT_EQ(quests->quest_of_task_set("set_a"), "");
    EXPECT_EQ(quests->characters().size(), 3u);
    EXPECT_TRUE(quests->character_building("baker_gal", out));
    EXPECT_EQ(out, "bakery");
    // Looks are counted once each: boy, girl and boy again make 2 for three characters.
    EXPECT_EQ(quests->character_subject_count(), 2);
    std::string looks[3];
    // The second argument limits how many looks are written, so with 1 the second string stays
    // empty although there is another look.
    quests->character_subjects(looks, 1);
    EXPECT_EQ(looks[0], "boy");
    EXPECT_EQ(looks[1], "");
    // The quest's actions open its dialog.
    town.log.clear();
    quests->perform_quest_actions("quest_1");
    EXPECT_EQ(town.dialogs, (std::vector<std::string>{"dlg_1"}));
    // quest_2 has no actions, so the count of opened dialogs stays at 1.
    quests->perform_quest_actions("quest_2");
    EXPECT_EQ(town.dialogs.size(), 1u);
}

TEST(Quests, BecomeAvailableAndNeverReturnOnceCompleted)
{
    TasksTown town(quests_town_xml);
    auto quests = quests_added(town);
    // Even quest_3, which waits for nothing, is not active yet; it joins when the first set is
    // finished.
    EXPECT_TRUE(quests->active_quests.empty());
    quests_finish_set(town, "set_a");
    ASSERT_TRUE(town.tasks().is_task_set_finished("set_a"));
    EXPECT_EQ(quests->active_quests, (std::set<std::string>{"quest_1", "quest_3"}))
        << "quest_2 waits for set_b too; quest_3 waits for nothing";
    town.custom("set_quest_complete", {{"name", "quest_1"}});
    EXPECT_EQ(quests->active_quests, (std::set<std::string>{"quest_3"}));
    EXPECT_EQ(quests->completed_quests, (std::set<std::string>{"quest_1"}));
    // Another finished set gives quest_1 a new chance, as its own condition was already met. Its
    // entry in completed_quests must outweigh that.
    quests_finish_set(town, "set_q");
    EXPECT_EQ(quests->active_quests.count("quest_1"), 0u) << "a completed quest never comes back";
    // The hero's start names its only quest.
    sv::QuestControl* control = sv::find_quest_control(town.scene.get());
    ASSERT_TRUE(control);
    // Starting a quest this way replaces the whole active set: quest_3 drops out, and quest_2 goes
    // in although set_b was never finished.
    control->start_only_quest("quest_2");
    EXPECT_EQ(quests->active_quests, (std::set<std::string>{"quest_2"}));
}

TEST(Quests, TheCurrentQuestFollowsTheCurrentSet)
{
    TasksTown town(quests_town_xml);
    auto quests = quests_added(town);
    EXPECT_EQ(quests->current_quest_name(), "");
    town.tasks().activate_task_set("set_q");
    EXPECT_EQ(quests->current_quest_name(), "quest_1");
    // Both sides are the same record object, not two equal copies.
    EXPECT_EQ(quests->current_quest(), quests->quests().at("quest_1"));
    town.cheat(true, false);
    town.update();
    EXPECT_EQ(quests->current_quest_name(), "") << "the set is finished";
    EXPECT_FALSE(quests->current_quest());
}

TEST(Quests, CharactersAreShownAndHidden)
{
    TasksTown town(quests_town_xml);
    auto quests = quests_added(town);
    town.custom("activate_character", {{"name", "twin"}, {"activate", "true"}});
    EXPECT_EQ(quests->active_characters, (std::set<std::string>{"twin"}));
    town.custom("activate_character", {{"name", "twin"}});
    EXPECT_EQ(quests->active_characters.size(), 1u) << "without \"activate\" nothing changes";
    // The value is not read as a general yes or no: "true" shows the character, while "yes" hides
    // it.
    town.custom("activate_character", {{"name", "twin"}, {"activate", "yes"}});
    EXPECT_TRUE(quests->active_characters.empty());
}

TEST(Quests, AtMostFiftyAreRead)
{
    // There are no quest nodes here, so the count alone makes the records, named quest_1 to
    // quest_50 once 70 is cut to 50.
    TasksTown town(R"(<quests quests_count="70"/>)");
    auto quests = quests_added(town);
    EXPECT_EQ(quests->quests().size(), 50u);
    EXPECT_EQ(quests->quests().count("quest_50"), 1u);
    EXPECT_EQ(quests->quests().count("quest_51"), 0u);
}

TEST(Quests, TheSetsRoundTripWithTheScene)
{
    TasksTown town(quests_town_xml);
    auto quests = quests_added(town);
    quests->active_quests = {"quest_3", "quest_10"};
    quests->completed_quests = {"quest_1"};
    quests->active_characters = {"twin"};
    // The bytes must be taken before the teardown. Then the game, the town and the local pointer
    // each let go of the old scene, so the checks below can't be met by the old objects.
    const std::string bytes = logic_test::saved_shared(town.scene);
    town.game->remove_object(town.scene.get());
    town.scene.reset();
    quests.reset();
    logic_test::LoadStream load(bytes);
    auto read = load.read_shared<orvel::kiln_game::logic::BaseScene>();
    ASSERT_TRUE(load.in.good());
    town.scene = boost::dynamic_pointer_cast<TasksTownScene>(read);
    ASSERT_TRUE(town.scene && town.scene->quests);
    town.game->add_object(town.scene);
    const sv::QuestsSceneObject& back = *town.scene->quests;
    // The names are ordered as text, so quest_10 comes before quest_3.
    EXPECT_EQ(back.active_quests, (std::set<std::string>{"quest_10", "quest_3"}));
    EXPECT_EQ(back.completed_quests, (std::set<std::string>{"quest_1"}));
    EXPECT_EQ(back.active_characters, (std::set<std::string>{"twin"}));
    EXPECT_EQ(back.quests().size(), 3u) << "the records come from the description again";
}

TEST(Quests, ResultKindNames)
{
    EXPECT_EQ(sv::name_of(sv::QuestResultKind::gold), "gold");
    EXPECT_EQ(sv::name_of(sv::QuestResultKind::silver), "silver");
    EXPECT_EQ(sv::name_of(sv::QuestResultKind::bronze), "bronze");
    // A try block is used because the message is checked as well as the throw. ADD_FAILURE only
    // records the failure, so it is needed to notice a call that returns normally.
    try {
        sv::name_of(static_cast<sv::QuestResultKind>(3));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(
            std::string(error.what()).find("Attempt to take non-existent quest kind name by quest kind: '3'"),
            std::string::npos)
            << error.what();
    }
}

} // namespace

} // namespace sun_vale_test
