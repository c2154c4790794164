// The blood-altar task: the spell raises its blood altar with the task's walk
// settings, the visit at the cut point completes the task, the visited blood
// altar goes when the blood dusk ends (also after a saved game), no callback
// outlives the task, the task waits for its turn, the visit survives a saved
// game, and newer blocks are refused.

#include "sun_vale/hero/HeroTown.h"

#include "game/gui/ways/WayWalkController.h"
#include "orvel/Exception.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/home/BloodAltarSceneObject.h"
#include "sun_vale/home/BloodAltarTaskSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTestHarness.h"
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Fixture for the blood-altar task. The object settings place the blood altar at point_3, while
// the task's own settings say how the walk to it goes. `spell` brings the altar into the scene,
// `walk` sends the hero to it and runs the town long enough for him to arrive, and the tests then
// look at the task, the altar and the scene.
struct BloodAltarTaskTown
{
    // `settings` is pasted as attributes into the task's element. The default cuts the walk
    // halfway and leaves the mana limit and `run_to_end` unset, so that their defaults can be
    // checked.
    explicit BloodAltarTaskTown(const std::string& settings = "way_percent_stop=\"0.5\" morale_limit=\"1\"")
        : town("", "<blood_altar subject_point=\"point_3\"/>",
               "<tasks><set1><tasks><blood_altar spell_name=\"blood\" " + settings +
                   "/></tasks></set1></tasks>")
    {
        town.scene->add_object(task);
        town.update();
        // Set after the first update. The blood altar slows the hero during its walk, so a high
        // speed here keeps `walk` short.
        town.hero->subject_walker().set_speed(300);
    }
    // Looks for the address only and does not dereference it, so the pointer may belong to an
    // altar that is already gone. More than one match is reported as a failure.
    bool in_scene(const sv::BloodAltarSceneObject* altar) const
    {
        std::size_t count = 0;
        for (const auto& object : town.scene->objects())
            count += object.get() == altar;
        EXPECT_LE(count, 1u);
        return count == 1;
    }
    void spell(const std::string& name)
    {
        town.running.session->dispatcher().dispatch(
            sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_applied"), "fire", name));
    }
    // Sends the hero to the blood altar and lets him walk until he stops.
    void walk()
    {
        // No time passes, but an altar that a spell has just added goes through one town update
        // before the request reaches it.
        town.update(0);
        town.custom("move_hero_to_building", {{"building_name", "blood_altar"}, {"instantly", "false"}});
        // Five seconds in all. A slowed hero with speed 100 needs one second for the 100 units to
        // point_2, so several updates also run after his arrival and must not disturb the result.
        for (int step = 0; step < 20; ++step)
            town.update(0.25f);
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<sv::BloodAltarTaskSceneObject> task =
        boost::make_shared<sv::BloodAltarTaskSceneObject>("set1", "blood_altar");
};

TEST(BloodAltarTask, TheVisitAtTheCutPointCompletesAndTheBloodDuskTakesTheAltar)
{
    BloodAltarTaskTown test;
    ASSERT_TRUE(test.task->blood_altar());
    // Raw on purpose: an owning pointer here would keep the altar alive after the task and the
    // scene drop it.
    const sv::BloodAltarSceneObject* altar = test.task->blood_altar().get();
    EXPECT_EQ(test.task->target_building(), "blood_altar");
    // The walk settings belong to the task and are handed to its altar, which applies them during
    // the walk. The two that are not given stay at 0 and false.
    EXPECT_FLOAT_EQ(altar->way_stop_fraction, 0.5f);
    EXPECT_FLOAT_EQ(altar->morale_limit, 1);
    EXPECT_FLOAT_EQ(altar->mana_limit, 0);
    EXPECT_FALSE(altar->run_to_end);

    test.spell("spark");
    EXPECT_FALSE(test.in_scene(altar));
    test.spell("blood");
    // Casting again while the altar stands must not add it a second time.
    test.spell("blood");
    EXPECT_TRUE(test.in_scene(altar));

    test.walk();
    // The way lists three points, so a fraction of 0.5 gives index 1, which is point_2.
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_2");
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_TRUE(test.task->visited());
    // Without "run_to_end" the blood altar keeps its normal picture.
    EXPECT_FALSE(altar->complete());

    // The altar task's dusk is not this one's.
    test.town.custom("enable_dusk", {{"enable", "false"}});
    // A request without the "enable" property does not count as the end of the blood dusk.
    test.town.custom("enable_blood_dusk", {});
    EXPECT_TRUE(test.in_scene(altar));
    // The visit is already made, yet the start of the blood dusk takes nothing away; the altar
    // waits for its end.
    test.town.custom("enable_blood_dusk", {{"enable", "true"}});
    EXPECT_TRUE(test.in_scene(altar));
    test.town.custom("enable_blood_dusk", {{"enable", "false"}});
    EXPECT_FALSE(test.in_scene(altar));
    // The task lets its altar go together with the scene.
    EXPECT_FALSE(test.task->blood_altar());
}

TEST(BloodAltarTask, SettingsOutsideTheWayAreClampedAndRunToEndCompletesTheAltar)
{
    // A fraction of 1.7 acts as 1: the cut falls on the last point, so the hero goes all the way
    // to point_3.
    BloodAltarTaskTown test("way_percent_stop=\"1.7\" run_to_end=\"true\"");
    const sv::BloodAltarSceneObject* altar = test.task->blood_altar().get();
    test.spell("blood");
    test.walk();
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_3");
    EXPECT_TRUE(test.task->is_complete());
    // Here the altar itself becomes complete as well, unlike in the test above, because
    // `run_to_end` is set.
    EXPECT_TRUE(altar->complete());
}

TEST(BloodAltarTask, ABloodAltarLeftInTheSceneCallsNoGoneTask)
{
    BloodAltarTaskTown test;
    // An owning pointer this time, because the altar is examined after its task is gone.
    const boost::shared_ptr<sv::BloodAltarSceneObject> altar = test.task->blood_altar();
    test.spell("blood");
    // Removing the task from the scene and resetting the fixture's pointer drops both references
    // to it.
    test.town.scene->remove_object(test.task.get());
    test.task.reset();
    test.walk();
    // The walk is still cut at point_2, so the altar keeps the settings the task gave it; only the
    // mark for the visit is missing.
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_2");
    EXPECT_FALSE(altar->visited());
}

TEST(BloodAltarTask, TheSharedBloodAltarAndTheVisitSurviveTheBlock)
{
    // Both values are tried, since a flag lost in saving would go unnoticed if it happened to
    // equal the default.
    for (const bool visited : {false, true}) {
        auto task = boost::make_shared<sv::BloodAltarTaskSceneObject>("set1", "blood_altar");
        task->on_added();
        const boost::shared_ptr<sv::BloodAltarSceneObject> altar = task->blood_altar();
        // The flag is set on the altar and read back through the task at the end, so the task must
        // report the state of the altar it shares.
        altar->set_visited(visited);
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            orvel::io::write_shared_ptr(out, task);
            orvel::io::write_shared_ptr(out, altar);
        });
        logic_test::LoadStream load(bytes);
        boost::shared_ptr<sv::BloodAltarTaskSceneObject> task_back;
        boost::shared_ptr<sv::BloodAltarSceneObject> altar_back;
        // Read in the order of writing, the task before the altar.
        orvel::io::read_shared_ptr(load.in, task_back);
        orvel::io::read_shared_ptr(load.in, altar_back);
        ASSERT_TRUE(task_back);
        ASSERT_TRUE(altar_back);
        // The same object, not two equal ones: otherwise the loaded task and the scene would each
        // work on an altar of their own.
        EXPECT_EQ(task_back->blood_altar(), altar_back);
        EXPECT_EQ(task_back->visited(), visited);
    }
}

TEST(BloodAltarTask, BlocksNewerThanZeroAreRefused)
{
    // Only the version number is written; a reader that went on to the fields would find no data
    // and fail in another way than the one expected below.
    const std::string newer =
        logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{1}); });
    sv::BloodAltarTaskSceneObject back;
    logic_test::LoadStream load(newer);
    try {
        back.read(load.in);
        ADD_FAILURE() << "version 1 read";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (1) of io-block IO. The maximum supported "
                               "loadable version: 0");
    }
}

} // namespace

namespace {

// Two linked points 100 apart and two tasks in one set. "active_after" makes the blood-altar task
// wait for have_fun_1, which the test completes by hand.
const char* const blood_altar_task_saved_xml = R"(
    <subject_points names="p1; p2">
        <p1 position="0; 0" dimensions="0; 0" linked_points="p2"/>
        <p2 position="100; 0" dimensions="0; 0" linked_points="p1"/>
    </subject_points>
    <objects><blood_altar subject_point="p2"/></objects>
    <tasks><set1><tasks>
        <have_fun_1/>
        <blood_altar active_after="have_fun_1" spell_name="blood"/>
    </tasks></set1></tasks>)";

// True for exactly one match, so an altar that is in the scene twice gives false just like a
// missing one.
bool blood_altar_task_in_scene(const sun_vale_test::TaskHarness& town, const sv::BloodAltarSceneObject* altar)
{
    const auto& objects = town.scene->objects();
    return std::count_if(objects.begin(), objects.end(),
                         [altar](const auto& object) { return object.get() == altar; }) == 1;
}

// The text is sent as it stands: "true" begins the blood dusk and "false" ends it.
void blood_altar_task_blood_dusk(sun_vale_test::TaskHarness& town, const char* enable)
{
    orvel::kiln_game::NamedProperties record("enable_blood_dusk");
    record.set_value("enable", enable);
    town.dispatch(sv::CustomAction(record));
}

// The spell waits for the task's turn; the visited blood altar, shared by the
// task and the scene, is one object after a saved game and still goes when
// the blood dusk ends.
TEST(BloodAltarTask, WaitsForItsTurnAndTheVisitSurvivesASavedGame)
{
    sun_vale_test::TaskHarness town(blood_altar_task_saved_xml);
    const auto first = town.add_task("have_fun_1");
    const auto task = town.add_task<sv::BloodAltarTaskSceneObject>("blood_altar");
    ASSERT_TRUE(first && task && task->blood_altar());
    const sv::BloodAltarSceneObject* altar = task->blood_altar().get();
    // Cast too early, the spell is lost and not kept for later, which is why it is sent again once
    // the first task is complete.
    town.send("spell_applied", "fire", "blood");
    EXPECT_FALSE(blood_altar_task_in_scene(town, altar));
    first->set_complete(true);
    town.send("spell_applied", "fire", "blood");
    ASSERT_TRUE(blood_altar_task_in_scene(town, altar));
    // Lets the newly raised altar take part in an update before the move request is sent.
    town.update();

    // An instant move has no way to cut: the visit is at the subject point.
    orvel::kiln_game::NamedProperties move("move_hero_to_building");
    move.set_value("building_name", "blood_altar");
    move.set_value("instantly", "true");
    town.dispatch(sv::CustomAction(move));
    town.update();
    ASSERT_TRUE(task->is_complete());
    ASSERT_TRUE(task->visited());

    // The town now holds loaded objects, so `task` and `altar` from before no longer speak for it;
    // the task is looked up again below.
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    boost::shared_ptr<sv::BloodAltarTaskSceneObject> loaded;
    // The list holds tasks of different types; the cast gives null for all but the blood-altar
    // task.
    for (const auto& entry : town.tasks().tasks)
        if (auto kind = boost::dynamic_pointer_cast<sv::BloodAltarTaskSceneObject>(entry))
            loaded = kind;
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->is_complete());
    EXPECT_TRUE(loaded->visited());
    const sv::BloodAltarSceneObject* loaded_altar = loaded->blood_altar().get();
    ASSERT_TRUE(loaded_altar);
    // The pointer comes from the loaded task and is searched for in the loaded scene, so this
    // holds only if both share one altar.
    EXPECT_TRUE(blood_altar_task_in_scene(town, loaded_altar));
    blood_altar_task_blood_dusk(town, "true");
    EXPECT_TRUE(blood_altar_task_in_scene(town, loaded_altar));
    blood_altar_task_blood_dusk(town, "false");
    // The visit made before saving still counts here, since the end of the dusk removes only a
    // visited altar.
    EXPECT_FALSE(blood_altar_task_in_scene(town, loaded_altar));
    EXPECT_FALSE(loaded->blood_altar());
}

} // namespace
