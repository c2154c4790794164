// The tutorial: the scripted first day, the blocked buildings and their
// warning, the description boxes once each, the town hall reminder, the
// welcome not repeated in a continued game,
// tips and their conditions, waiting for the duel tips, leaving at once
// with the switch off, and its saved block of every version.

#include "sun_vale/tasks/TasksTown.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sun_vale_test {

namespace {

// Plays the tutorial in a small town of four buildings and checks its steps through its getters
// and the dialogs the town records. Frames, dispatched actions and direct changes to the hero push
// it on; a script test first enables input, then runs one frame that starts the tutorial and a
// second that starts its script. Clearing the scene's dialogs stands for the player closing them,
// which several steps wait for. The block tests need no town: tutorial_block writes a saved form
// by hand for a given version, and tutorial_read loads it into a bare tutorial object.
const char* const tutorial_town_xml = R"(
<subject_points names="p_hall; p_mill; p_tavern; p_home">
    <p_hall position="0; 0" dimensions="0; 0" linked_points="p_mill"/>
    <p_mill position="100; 0" dimensions="0; 0" linked_points="p_hall; p_tavern"/>
    <p_tavern position="200; 0" dimensions="0; 0" linked_points="p_mill; p_home"/>
    <p_home position="300; 0" dimensions="0; 0" linked_points="p_tavern"/>
</subject_points>
<objects>
    <ratusha object_type="building" subject_point="p_hall"/>
    <mill object_type="building" subject_point="p_mill"/>
    <taverna object_type="building" subject_point="p_tavern"/>
    <dom object_type="building" subject_point="p_home"/>
</objects>
<jobs jobs="smith"><smith building="mill" wage="5"/></jobs>
<foods groups="menu"><menu foods="bread; ale"><bread food="true"/><ale food="false"/></menu></foods>
<tasks><first_day><tasks tasks="money"><money value="10"/></tasks></first_day></tasks>)";

// The same four names as the building objects in the XML, and the set that the tutorial starts out
// with as still to be described.
const std::vector<std::string> tutorial_pictures{"ratusha", "mill", "taverna", "dom"};

// The scene owns the tutorial and lets go of it when it leaves, so the pointer is good only while
// town.scene->tutorial is set. Ask again, or ask the scene, after a frame that may end it.
sv::TutorialSceneObject* tutorial_of(TasksTown& town)
{
    return town.scene->tutorial.get();
}

void tutorial_screen(TasksTown& town, const char* id, const std::string& screen)
{
    town.session->dispatcher().dispatch(
        sv::BuildingScreenAction(orvel::kiln_game::logic::ActionId(id), screen, screen));
}

// The true flag puts the hero on the point at once, with no walk to wait for. A test that needs
// him under way calls go_to_point with false instead.
void tutorial_hero_to(TasksTown& town, const std::string& point)
{
    town.hero().subject_walker().go_to_point(point, true);
}

// Counts in the town's own record and not in the scene's dialogs(), which the tests clear, so a
// count of 1 means shown once in the whole test so far.
std::size_t tutorial_shown(const TasksTown& town, const std::string& dialog)
{
    return static_cast<std::size_t>(std::count(town.dialogs.begin(), town.dialogs.end(), dialog));
}

TEST(Tutorial, TheScriptedFirstDay)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    sv::TutorialSceneObject* tutorial = tutorial_of(town);
    ASSERT_TRUE(tutorial);
    const auto* hud = dynamic_cast<const sv::SVInterfaceSceneObject*>(town.scene->interface.get());
    ASSERT_TRUE(hud);
    EXPECT_FALSE(hud->buttons_shown()) << "the HUD's full controls wait for the first night";
    // The set ends without windows once its money task is met.
    town.windows->windows = false;
    town.tasks().activate_task_set("first_day");
    // Standing at p_hall counts as the town hall visit, so the hero is put elsewhere first;
    // otherwise the opening step would be over before it could be checked.
    tutorial_hero_to(town, "p_home");
    town.update();
    EXPECT_FALSE(tutorial->started()) << "waits for the game to take input";
    town.game->set_input_enabled(true);
    town.update();
    ASSERT_TRUE(tutorial->started());
    EXPECT_EQ(tutorial->buildings_to_describe(),
              (std::set<std::string>{"dom", "mill", "ratusha", "taverna"}));
    EXPECT_EQ(tutorial_shown(town, "tutorial/task_panel"), 0u) << "the script starts on the next frame";
    town.update();
    EXPECT_EQ(tutorial_shown(town, "tutorial/task_panel"), 1u);
    EXPECT_EQ(tutorial->target_name(), "visit_ratusha");
    EXPECT_EQ(tutorial->target_building(), "ratusha");
    auto mill = town.scene->find_building("mill").lock();
    auto hall = town.scene->find_building("ratusha").lock();
    ASSERT_TRUE(mill && hall);
    // A building with a filter is blocked and one without opens as usual. While the target is
    // ratusha, the mill has a filter and the hall has none.
    EXPECT_TRUE(mill->click_filter);
    EXPECT_FALSE(hall->click_filter);

    // The town hall: the hero stands at its point.
    tutorial_hero_to(town, "p_hall");
    town.update();
    EXPECT_TRUE(tutorial->town_hall_visited());
    // The job: taken while the jobs screen closes.
    town.hero().job = "smith";
    town.update();
    EXPECT_GE(town.count("custom:close_screen"), 1u);
    // The job step ends with this action, after the hero already has a job; the frame before it
    // has only asked for the screen to close.
    tutorial_screen(town, "building_screen_closing", "jobs");
    EXPECT_TRUE(tutorial->job_taken());
    EXPECT_EQ(tutorial->target_name(), "earn_money");
    // The target comes from the job: smith is done in the mill, as the jobs part of the XML says.
    EXPECT_EQ(tutorial->target_building(), "mill");
    // Work: the dialogs, then the money goal after the second shift.
    town.scene->dialogs().clear();
    town.update();
    EXPECT_EQ(tutorial_shown(town, "tutorial/earn_money"), 1u);
    // The player reads the dialog to its end.
    town.scene->dialogs().clear();
    // go_work follows earn_money only when that dialog is gone and another frame has run, so both
    // the clear and the update are needed.
    town.update();
    EXPECT_EQ(tutorial_shown(town, "tutorial/go_work"), 1u);
    // The hero does not have the money yet, so this shift is only noted as the first one and the
    // work goes on.
    town.session->dispatcher().dispatch(sv::FloatAction(orvel::kiln_game::logic::ActionId("job_maked"), 5));
    EXPECT_TRUE(tutorial->first_work_seen());
    EXPECT_FALSE(tutorial->work_done());
    // 10 is the value of the money task in first_day, so the next shift finds the task met and the
    // target moves on to the meal.
    town.hero().money_value = 10;
    town.session->dispatcher().dispatch(sv::FloatAction(orvel::kiln_game::logic::ActionId("job_maked"), 5));
    EXPECT_TRUE(tutorial->work_done());
    EXPECT_EQ(tutorial->target_name(), "go_eat");
    EXPECT_EQ(tutorial->target_building(), "taverna");
    town.update(0.6f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/after_work_want_eat"), 1u) << "after its half second";
    // The meal: a drink is no meal.
    town.session->dispatcher().dispatch(
        sv::NamePairAction(orvel::kiln_game::logic::ActionId("food_eaten"), "menu", "ale"));
    EXPECT_FALSE(tutorial->meal_eaten());
    // The XML marks bread with food="true" and ale with food="false"; both are in the same menu,
    // so the item decides and not the group.
    town.session->dispatcher().dispatch(
        sv::NamePairAction(orvel::kiln_game::logic::ActionId("food_eaten"), "menu", "bread"));
    EXPECT_TRUE(tutorial->meal_eaten());
    // The night.
    town.update();
    EXPECT_EQ(tutorial_shown(town, "tutorial/go_sleep"), 1u);
    EXPECT_EQ(tutorial->target_building(), "dom");
    EXPECT_FALSE(tutorial->slept());
    // The night is recognised by the day number going up, and only when a frame looks at it, so
    // the update below has to follow.
    town.scene->days = 1;
    town.update();
    EXPECT_TRUE(tutorial->slept());
    EXPECT_TRUE(town.user->has_flag("tutorial_played"));
    EXPECT_TRUE(tutorial->target_name().empty());
    EXPECT_FALSE(mill->click_filter) << "the blocks are lifted";
    EXPECT_TRUE(hud->buttons_shown());
    // The next day's reminder to eat, once no dialog runs and no building's
    // window is open, whose buttons its balloon would stand on.
    town.hero().params.time_units = 40;
    // The go_sleep dialog has not been cleared, so it holds the reminder back here. The holds are
    // then lifted one at a time, first the dialog, then the open building, then the walk, so that
    // each is seen to be enough by itself.
    town.update();
    EXPECT_FALSE(tutorial->eat_reminder_shown());
    town.scene->dialogs().clear();
    town.scene->current_building = "mill";
    town.update();
    EXPECT_FALSE(tutorial->eat_reminder_shown()) << "shown over a building's window";
    town.scene->current_building.clear();
    // A hero on his way to a building meets its window at the walk's end.
    const std::string walk_to = town.hero().subject_walker().current_point() == "p_hall" ? "p_home" : "p_hall";
    // The goal is the end of the street where the hero is not standing, because a walk to his own
    // point would be over at once. The assertion after the frame makes sure he is still on his
    // way, without which the next check would prove nothing.
    town.hero().subject_walker().go_to_point(walk_to, false);
    town.update();
    ASSERT_FALSE(town.hero().subject_walker().is_stopped());
    EXPECT_FALSE(tutorial->eat_reminder_shown()) << "shown on a walk that ends in a building's window";
    town.hero().subject_walker().go_to_point(walk_to, true);
    town.update();
    EXPECT_TRUE(tutorial->eat_reminder_shown());
    EXPECT_EQ(tutorial_shown(town, "tutorial/dont_forget_eat_today"), 1u);
    EXPECT_TRUE(town.scene->tutorial) << "the tips are not all given yet";
}

// A shift that meets the money task ends the work, the first one too: the
// dialog never asks to work on for money already earned.
TEST(Tutorial, AFirstShiftThatMeetsTheMoneyTaskEndsTheWork)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    sv::TutorialSceneObject* tutorial = tutorial_of(town);
    ASSERT_TRUE(tutorial);
    town.windows->windows = false;
    town.tasks().activate_task_set("first_day");
    town.game->set_input_enabled(true);
    tutorial_hero_to(town, "p_hall");
    town.update();
    town.update();
    town.hero().job = "smith";
    town.update();
    tutorial_screen(town, "building_screen_closing", "jobs");
    ASSERT_TRUE(tutorial->job_taken());
    // The money is there before the first shift is reported. In the scripted day the same first
    // action came with too little money and left work_done false; here one action sets both flags
    // and moves the target straight to go_eat.
    town.hero().money_value = 10;
    town.session->dispatcher().dispatch(sv::FloatAction(orvel::kiln_game::logic::ActionId("job_maked"), 5));
    EXPECT_TRUE(tutorial->work_done());
    EXPECT_TRUE(tutorial->first_work_seen());
    EXPECT_EQ(tutorial->target_name(), "go_eat");
    town.update(0.6f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/after_work_want_eat"), 1u);
}

TEST(Tutorial, TheTownHallReminderComesOnceAfterThreeSeconds)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    town.game->set_input_enabled(true);
    tutorial_hero_to(town, "p_home");
    // Frames of zero length start the tutorial and then its script without adding to the
    // reminder's time, so the sums below begin at 0.
    town.update(0.0f);
    town.update(0.0f);
    ASSERT_EQ(tutorial_shown(town, "tutorial/task_panel"), 1u);
    // The time runs only while no dialog is up.
    town.update(5.0f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/visit_ratusha"), 0u);
    town.scene->dialogs().clear();
    town.update(1.0f);
    // With the dialog gone the time is 1.0 + 1.5 = 2.5 seconds, still short of three. The next 0.5
    // makes exactly 3.0, which is enough. The 5 seconds spent under the dialog are not counted, or
    // the reminder would have come already.
    town.update(1.5f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/visit_ratusha"), 0u);
    town.update(0.5f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/visit_ratusha"), 1u);
    town.update(5.0f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/visit_ratusha"), 1u);
}

TEST(Tutorial, AContinuedGameDoesNotWelcomeAgain)
{
    // The first process: the welcome shown, the game saved before the hero
    // reached the town hall.
    std::ostringstream bytes;
    {
        TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
        town.game->set_input_enabled(true);
        tutorial_hero_to(town, "p_home");
        town.update(0.0f);
        town.update(0.0f);
        ASSERT_EQ(tutorial_shown(town, "tutorial/task_panel"), 1u);
        orvel::io::OStream out(bytes.rdbuf());
        // Saved while the welcome is still up, so the block must already carry that it was shown.
        tutorial_of(town)->write(out);
    }
    // The next one reads the saved tutorial into its town.
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    std::istringstream in_bytes(bytes.str());
    orvel::io::IStream in(in_bytes.rdbuf());
    // The saved state goes in before the first frame, as the town's own tutorial would otherwise
    // start and give its welcome.
    tutorial_of(town)->read(in);
    ASSERT_TRUE(in.good());
    town.game->set_input_enabled(true);
    tutorial_hero_to(town, "p_home");
    // A new game gives its welcome on the second frame, so three are enough to show that it does
    // not come.
    for (int i = 0; i < 3; ++i)
        town.update(0.0f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/task_panel"), 0u);
    EXPECT_EQ(tutorial_of(town)->target_building(), "ratusha") << "the marker still leads to the town hall";
    EXPECT_FALSE(tutorial_of(town)->town_hall_visited());
}

TEST(Tutorial, AnotherBuildingWarnsAndStaysShut)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    sv::TutorialSceneObject* tutorial = tutorial_of(town);
    town.game->set_input_enabled(true);
    tutorial_hero_to(town, "p_home");
    town.update();
    town.update();
    auto mill = town.scene->find_building("mill").lock();
    ASSERT_TRUE(mill && mill->click_filter);
    // The filter is called as a click would call it; true means the click is used up here and the
    // building does not get it.
    EXPECT_TRUE(mill->click_filter("mill")) << "the click does not open the building";
    EXPECT_TRUE(tutorial->message_box());
    EXPECT_EQ(town.attached.back(), (std::pair<std::int32_t, std::int32_t>{2, 0}));
    // The box holds the script: no reminder while it is up.
    town.update(5.0f);
    EXPECT_EQ(tutorial_shown(town, "tutorial/visit_ratusha"), 0u);
    // No target: the blocks go.
    tutorial->set_target("", "");
    // Checked with no frame in between: set_target lifts the blocks itself.
    EXPECT_FALSE(mill->click_filter);
}

TEST(Tutorial, EachBuildingIsDescribedOnceOnItsFirstOpening)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    sv::TutorialSceneObject* tutorial = tutorial_of(town);
    town.game->set_input_enabled(true);
    town.update();
    // The building to describe is taken from current_building. The action carries only the
    // screen's name, and shop is no building of this town.
    town.scene->current_building = "mill";
    tutorial_screen(town, "building_screen_opened", "shop");
    const auto box = tutorial->message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(tutorial->buildings_to_describe().count("mill"), 0u);
    tutorial_screen(town, "building_screen_opened", "shop");
    EXPECT_EQ(tutorial->message_box(), box) << "no second box";
    // Four buildings less the mill; opening the mill a second time takes nothing more away.
    EXPECT_EQ(tutorial->buildings_to_describe().size(), 3u);
}

TEST(Tutorial, TheLowMoraleTipByMode)
{
    {
        // The second argument is the game's mode, with 0 for casual. There the tip starts out as
        // already shown, so the event brings no dialog; in mode 1 the first of two events brings
        // it and the second finds it shown.
        TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
        EXPECT_TRUE(tutorial_of(town)->low_morale_tip_shown()) << "casual: counts as done";
        town.send("cant_job_low_morale");
        EXPECT_EQ(tutorial_shown(town, "tutorial/cant_work_low_morale"), 0u);
    }
    {
        TasksTown town(tutorial_town_xml, 1, tutorial_pictures);
        EXPECT_FALSE(tutorial_of(town)->low_morale_tip_shown());
        town.send("cant_job_low_morale");
        town.send("cant_job_low_morale");
        EXPECT_EQ(tutorial_shown(town, "tutorial/cant_work_low_morale"), 1u);
    }
}

TEST(Tutorial, OneTimeTips)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    sv::TutorialSceneObject* tutorial = tutorial_of(town);
    // No frame has run and input is still off: these tips answer their events directly and do not
    // need the tutorial to have started.
    town.send("not_eat_alarm");
    town.send("not_eat_alarm");
    EXPECT_EQ(tutorial_shown(town, "tutorial/not_eat_alarm"), 1u);
    town.session->dispatcher().dispatch(
        sv::NamePairRectAction(orvel::kiln_game::logic::ActionId("skill_course_enrolled"), "colledge", "math", 10, 20,
                               30, 40));
    EXPECT_TRUE(tutorial->course_tip_shown());
    EXPECT_EQ(tutorial_shown(town, "tutorial/skill_course_enrolled"), 1u);
    town.session->dispatcher().dispatch(
        sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_learned"), "local", "fire"));
    // Only the global group counts, so a local spell leaves the flag as it was.
    EXPECT_FALSE(tutorial->global_spell_learned());
    town.session->dispatcher().dispatch(
        sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_learned"), "global", "rain"));
    town.session->dispatcher().dispatch(
        sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_applied"), "global", "rain"));
    EXPECT_TRUE(tutorial->global_spell_learned());
    EXPECT_TRUE(tutorial->global_spell_applied());
    town.game->set_input_enabled(true);
    town.update();
    EXPECT_EQ(tutorial_shown(town, "global_spell_task_help"), 0u) << "not while a dialog runs";
    town.scene->dialogs().clear();
    // The tips for global spells come one at a time. Each waits for the dialogs to be cleared and
    // then for a frame, so the help comes here and mana_desc after the next clear.
    town.update();
    EXPECT_EQ(tutorial_shown(town, "global_spell_task_help"), 1u);
    town.scene->dialogs().clear();
    town.update();
    EXPECT_EQ(tutorial_shown(town, "tutorial/mana_desc"), 1u);
    town.scene->dialogs().clear();
    // Morale at waking: only when low.
    town.hero().params.max_morale = 100;
    town.hero().params.morale = 90;
    town.send("waked_up");
    EXPECT_FALSE(tutorial->morale_desc_shown());
    // 90 of 100 was not low and did not use the tip up; 10 of 100 is low and brings it. The test
    // leaves open where between the two the limit lies.
    town.hero().params.morale = 10;
    town.send("waked_up");
    EXPECT_TRUE(tutorial->morale_desc_shown());
}

TEST(Tutorial, WithTheSwitchOffItLeavesAtTheFirstInteractiveFrame)
{
    TasksTown town(tutorial_town_xml, 0, tutorial_pictures);
    town.game->set_tutorial_enabled(false);
    ASSERT_TRUE(town.scene->tutorial);
    const auto* hud = dynamic_cast<const sv::SVInterfaceSceneObject*>(town.scene->interface.get());
    ASSERT_TRUE(hud);
    // The switch is off already, but without input the tutorial does not leave yet. It goes on the
    // first frame with input, and the HUD then gets its buttons without waiting for the first
    // night.
    town.update();
    EXPECT_TRUE(town.scene->tutorial);
    town.game->set_input_enabled(true);
    town.update();
    EXPECT_FALSE(town.scene->tutorial);
    EXPECT_TRUE(hud->buttons_shown()) << "the full HUD comes back at once";
}

// A block of the version with every flag set but the six duel tips.
std::string tutorial_block(std::int32_t version, bool building_left = true)
{
    std::ostringstream bytes;
    orvel::io::OStream out(bytes.rdbuf());
    out.write_raw32(version);
    // From here the fields stand in the order the reader takes them. A check with >= marks a field
    // that stays from that version on; the old set and the flag of version 5 are the two that went
    // away again.
    out.write_raw32(std::int32_t{0});
    for (int i = 0; i < 7; ++i)
        out.write_bool(true);
    if (version >= 1) {
        out.write_bool(true);
        out.write_bool(true);
        // The count and the name have to agree: 1 is followed by mill, 0 by nothing.
        out.write_raw32(std::int32_t{building_left ? 1 : 0});
        if (building_left)
            out.write_string(std::string("mill"));
    }
    if (version >= 2)
        for (int i = 0; i < 6; ++i)
            out.write_bool(true);
    // Before version 3 a second set of names followed. It has to be read past although its names
    // are dropped, or every later byte would be taken for the wrong field.
    if (version < 3) {
        out.write_raw32(std::int32_t{2});
        out.write_string(std::string("old_a"));
        out.write_string(std::string("old_b"));
    }
    if (version >= 4)
        out.write_string(std::string("dom"));
    // This flag is in version 5 alone. Version 4 ends with the building name before it and version
    // 6 is without the flag again, so a reader that tested for >= 5 would take a byte of whatever
    // comes next.
    if (version == 5)
        out.write_bool(true);
    if (version >= 7)
        out.write_bool(true);
    if (version >= 8)
        out.write_string(std::string("go_sleep"));
    if (version >= 9) {
        // The duel tips have a leading word of their own before the six flags. With the flags
        // false, a block from version 9 on is never a finished tutorial.
        out.write_raw32(std::int32_t{0});
        for (int i = 0; i < 6; ++i)
            out.write_bool(false);
    }
    if (version >= 10)
        out.write_bool(true);
    if (version >= 11)
        out.write_bool(true);
    if (version >= 12)
        out.write_bool(true);
    // A marker after the block: the reader must stop right before it.
    out.write_raw32(std::int32_t{0x12345678});
    return bytes.str();
}

struct TutorialRead
{
    sv::TutorialSceneObject tutorial;
    bool good = false;
    std::int32_t next = 0;
};

// Fills the caller's object and returns nothing, so that after an exception the test can still
// look at the tutorial as the read left it. In that case good and next keep their first values.
// Otherwise next shows where the block's reading stopped.
void tutorial_read(TutorialRead& into, const std::string& bytes)
{
    std::istringstream in_bytes(bytes);
    orvel::io::IStream in(in_bytes.rdbuf());
    into.tutorial.read(in);
    in.read_raw32(into.next);
    into.good = in.good();
}

TEST(TutorialBlocks, TheCurrentAndTheLegacyVersionsRead)
{
    // The versions lie around the changes of the form: 0 has no building list, 2 still has the old
    // set and 3 does not, 5 has its extra flag and 4 does not, and 12 has every later field.
    for (const std::int32_t version : {12, 2, 3, 5, 4, 0}) {
        TutorialRead read;
        tutorial_read(read, tutorial_block(version));
        EXPECT_TRUE(read.good) << version;
        EXPECT_EQ(read.next, 0x12345678) << "the whole block and nothing more, version " << version;
        const sv::TutorialSceneObject& t = read.tutorial;
        EXPECT_TRUE(t.started() && t.town_hall_visited() && t.slept()) << version;
        EXPECT_EQ(t.morale_desc_shown(), version >= 1) << version;
        // Version 2 holds mill in one set and old_a and old_b in the other: the size must be 1,
        // not 3. Version 0 has the old set alone, so nothing is left to describe.
        EXPECT_EQ(t.buildings_to_describe().size(), version >= 1 ? 1u : 0u)
            << "the old second set is dropped";
        EXPECT_EQ(t.mana_desc_shown(), version >= 2) << version;
        // The building's name came in version 4 and the target's own name in version 8, so
        // versions 4 and 5 give a building with an empty target name.
        EXPECT_EQ(t.target_building(), version >= 4 ? "dom" : "") << version;
        EXPECT_EQ(t.task_button_help_shown(), version >= 7) << version;
        EXPECT_EQ(t.target_name(), version >= 8 ? "go_sleep" : "") << version;
        EXPECT_EQ(t.course_tip_shown(), version >= 10) << version;
        EXPECT_EQ(t.low_morale_tip_shown(), version >= 11) << version;
        EXPECT_EQ(t.not_eat_tip_shown(), version >= 12) << version;
    }
}

TEST(TutorialBlocks, ANewerBlockIsRefusedAndTheWriterRoundTrips)
{
    TutorialRead newer;
    // The block for 13 has the same fields as the one for 12, so the number alone is refused.
    // started() staying false shows that this happens before the flags are taken over.
    EXPECT_THROW(tutorial_read(newer, tutorial_block(13)), orvel::io::IOVersionException);
    EXPECT_FALSE(newer.tutorial.started());

    TutorialRead read;
    tutorial_read(read, tutorial_block(12));
    // One tip away from the middle of the six: written or read in reverse it would come back at
    // index 3, and shifted by one at 1 or 3.
    read.tutorial.duel_tips()[2] = true;
    std::ostringstream bytes;
    {
        orvel::io::OStream out(bytes.rdbuf());
        read.tutorial.write(out);
    }
    TutorialRead back;
    // The marker is added by tutorial_block and not by the tutorial's writer, so next and good say
    // nothing here and the fields are compared instead.
    tutorial_read(back, bytes.str());
    EXPECT_EQ(back.tutorial.duel_tips(), read.tutorial.duel_tips());
    EXPECT_EQ(back.tutorial.target_name(), "go_sleep");
    EXPECT_EQ(back.tutorial.buildings_to_describe(), (std::set<std::string>{"mill"}));
}

TEST(Tutorial, ItWaitsForTheSixDuelTips)
{
    // Every step and tip done, every building described: only the duel.
    TutorialRead read;
    tutorial_read(read, tutorial_block(12, false));
    sv::TutorialSceneObject& tutorial = read.tutorial;
    EXPECT_FALSE(tutorial.is_finished());
    // Five of the six tips are not enough; the last one, at index 5, completes them.
    for (std::size_t i = 0; i < 5; ++i)
        tutorial.duel_tips()[i] = true;
    EXPECT_FALSE(tutorial.is_finished());
    tutorial.duel_tips()[5] = true;
    EXPECT_TRUE(tutorial.is_finished());
    TutorialRead described;
    tutorial_read(described, tutorial_block(12, true));
    // The other way round: all six tips are given, but mill is still in the set. Both conditions
    // have to hold before the tutorial is finished.
    described.tutorial.duel_tips().fill(true);
    EXPECT_FALSE(described.tutorial.is_finished()) << "a building is still to be described";
}

} // namespace

} // namespace sun_vale_test
