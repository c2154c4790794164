// The map-changing spell tasks: the heal-river stages (map swap, pollution,
// dialog, purification, restored map), the remove-clouds stages (black
// clouds and hint, dialog, spell, countdown), both waiting for a quiet
// scene, and games saved at every stage that load and finish with their
// on-complete actions run once; newer blocks are refused.

#include "sun_vale/map/MapTown.h"

#include "game/gui/renderables/Animation3DRenderable.h"
#include "orvel/Exception.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/map/HealRiverTaskSceneObject.h"
#include "sun_vale/map/RemoveCloudsTaskSceneObject.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// Both tasks send set_mark when they complete, so the number of custom:set_mark entries in the log
// tells how often the on-complete actions ran.
const char* const map_changing_tasks_xml = R"(<tasks><set1><tasks>
    <heal_river><on_complete actions="set_mark"><set_mark name="healed"/></on_complete></heal_river>
    <remove_clouds building_name="mill"><on_complete actions="set_mark"><set_mark name="cleared"/></on_complete></remove_clouds>
</tasks></set1></tasks>)";

// The scene shared by both tasks: the normal map, its hidden river variant, and a tasks object
// whose busy flag holds the stages back. Set busy before start(), because start() already runs an
// update that can move the task past its first stage.
template <class Task> struct MapChangingTown
{
    explicit MapChangingTown(const char* kind, bool animations = false)
        : map(R"(<a_map/><a_map_river_green visible="false"/>)", map_changing_tasks_xml,
              [animations] {
                  // The two river effects get animation files only on request. Tests that step
                  // through the effects need them, while the others do without.
                  if (animations) {
                      sun_vale_test::map_town_animation("dirty_river/pollution");
                      sun_vale_test::map_town_animation("dirty_river/purification");
                  }
              }),
          kind_word(kind)
    {
        // The map objects join before any task does, so a task finds both pictures to swap in its
        // first update.
        map.town.scene->add_object(a_map);
        map.town.scene->add_object(dirty);
        map.town.scene->add_object(tasks);
        map.update();
    }
    void start()
    {
        task = boost::dynamic_pointer_cast<Task>(sv::create_task(kind_word, "set1"));
        ASSERT_TRUE(task);
        map.town.scene->add_object(task);
        map.update();
    }
    // Saves the task, takes it out of the scene and puts the one read back
    // in its place, as loading a saved game would.
    void reload()
    {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { task->write(out); });
        // The old task leaves before the new one joins, so two copies never listen to the same
        // actions at once, which could run the completion twice.
        map.town.scene->remove_object(task.get());
        auto back = boost::make_shared<Task>();
        logic_test::LoadStream load(bytes);
        back->read(load.in);
        ASSERT_TRUE(load.in.good());
        task = back;
        // No update follows, so a test can look at the state exactly as it was loaded.
        map.town.scene->add_object(task);
    }
    void cast(const std::string& target, const std::string& spell)
    {
        // Sends the same action that a finished spell sends, with the target group first and then
        // the spell's name.
        map.town.running.session->dispatcher().dispatch(
            sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_applied"), target, spell));
    }
    // Looks for the object itself and not its visibility, since a restored map has the river
    // variant removed and not merely hidden.
    bool dirty_in_scene() const
    {
        const auto& objects = map.town.scene->objects();
        return std::any_of(objects.begin(), objects.end(), [&](const auto& entry) { return entry == dirty; });
    }

    MapTown map;
    std::string kind_word;
    boost::shared_ptr<sv::RenderableSceneObject> a_map = boost::make_shared<sv::RenderableSceneObject>("a_map");
    boost::shared_ptr<sv::RenderableSceneObject> dirty =
        boost::make_shared<sv::RenderableSceneObject>("a_map_river_green");
    boost::shared_ptr<sun_vale_test::MapTownTasks> tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
    boost::shared_ptr<Task> task;
};

using HealRiverTown = MapChangingTown<sv::HealRiverTaskSceneObject>;
using RemoveCloudsTown = MapChangingTown<sv::RemoveCloudsTaskSceneObject>;

TEST(HealRiverTask, RunsItsStagesAndRestoresTheMapOnce)
{
    HealRiverTown test("heal_river", true);
    test.tasks->busy = true;
    test.start();
    // The map swap does not wait for a quiet scene; only the pollution effect and what follows it
    // do.
    EXPECT_TRUE(test.task->map_prepared());
    EXPECT_FALSE(test.a_map->visible());
    EXPECT_TRUE(test.dirty->visible());
    // A busy scene holds the pollution back.
    EXPECT_FALSE(test.task->pollution_shown());
    test.tasks->busy = false;
    test.map.update();
    EXPECT_TRUE(test.task->pollution_shown());
    ASSERT_TRUE(test.task->effect());
    // The dialog waits for the pollution to end.
    test.map.update();
    EXPECT_FALSE(test.task->dialog_shown());
    // The effect is advanced by hand far enough to finish, as the task's next stage depends on its
    // end.
    test.task->effect()->update(10.0f);
    test.map.update();
    EXPECT_TRUE(test.task->dialog_shown());
    EXPECT_EQ(test.map.town.count("custom:show_dialog"), 1u);

    // One cast has the wrong target and the next the wrong spell; only the pair global and obrazec
    // starts the purification.
    test.cast("mill", "obrazec");
    test.cast("global", "fanatizm");
    EXPECT_FALSE(test.task->purifying());
    test.cast("global", "obrazec");
    ASSERT_TRUE(test.task->purifying());
    const auto purification = test.task->effect();
    ASSERT_TRUE(purification);
    // A repeated cast during the purification must keep the running effect. Starting a new one
    // would set the wait back to the beginning.
    test.cast("global", "obrazec");
    EXPECT_EQ(test.task->effect(), purification);
    // An update while the effect still plays must not complete the task.
    test.map.update();
    EXPECT_FALSE(test.task->is_complete());
    purification->update(10.0f);
    test.map.update();
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_TRUE(test.a_map->visible());
    EXPECT_FALSE(test.dirty->visible());
    EXPECT_FALSE(test.dirty_in_scene());
    EXPECT_EQ(test.map.town.count("custom:set_mark"), 1u);
    EXPECT_EQ(test.map.town.count("custom:show_dialog"), 1u);
}

// Both actions put the normal map back but do not complete the task, unlike the clouds task below,
// where the cheat does.
TEST(HealRiverTask, PreTermAndCheatRestoreTheMapButLeaveTheTaskOpen)
{
    for (const char* action : {"opponents_pre_term_complete", "cheat_tasks_complete"}) {
        HealRiverTown test("heal_river");
        test.start();
        test.map.send(action);
        EXPECT_TRUE(test.a_map->visible()) << action;
        EXPECT_FALSE(test.dirty_in_scene()) << action;
        EXPECT_FALSE(test.task->is_complete()) << action;
    }
}

TEST(HealRiverTask, AGameSavedAtEveryStageLoadsAndFinishesOnce)
{
    // 0: map prepared, scene busy; 1: pollution playing; 2: dialog shown;
    // 3: purifying.
    for (int stage = 0; stage < 4; ++stage) {
        HealRiverTown test("heal_river", true);
        // Only stage 0 needs a busy scene, to stop the task right after the map swap. In the other
        // stages start() goes on to the pollution.
        test.tasks->busy = stage == 0;
        test.start();
        EXPECT_EQ(test.task->pollution_shown(), stage > 0) << stage;
        if (stage >= 2) {
            test.task->effect()->update(10.0f);
            test.map.update();
            EXPECT_TRUE(test.task->dialog_shown()) << stage;
        }
        if (stage == 3)
            test.cast("global", "obrazec");
        test.reload();
        test.tasks->busy = false;
        // A game saved while purifying needs no second cast. In the earlier stages the spell is
        // cast right after loading, before the remaining stages are played, and has to work from
        // there.
        if (!test.task->purifying())
            test.cast("global", "obrazec");
        // An effect may or may not be running, depending on the stage, so it is finished only if
        // present. Three frames are enough for any of the four stages to reach completion.
        for (int frame = 0; frame < 3; ++frame) {
            if (test.task->effect())
                test.task->effect()->update(10.0f);
            test.map.update();
        }
        EXPECT_TRUE(test.task->is_complete()) << stage;
        // The saved and the loaded task share one town and one log, so a single entry proves that
        // neither ran the actions a second time.
        EXPECT_EQ(test.map.town.count("custom:set_mark"), 1u) << stage;
        EXPECT_TRUE(test.a_map->visible()) << stage;
        EXPECT_FALSE(test.dirty_in_scene()) << stage;
    }
}

TEST(RemoveCloudsTask, ClosesTheBuildingUnderBlackCloudsAndOpensItWithTheSpell)
{
    RemoveCloudsTown test("remove_clouds");
    auto& mill = *test.map.town.buildings["mill"];
    test.tasks->busy = true;
    test.start();
    // As with the river, the change to the building comes at once even in a busy scene, while the
    // dialog waits.
    EXPECT_TRUE(test.task->clouds_set());
    EXPECT_FALSE(mill.enabled);
    EXPECT_EQ(mill.clouds, "clouds_black");
    EXPECT_EQ(mill.disabled_reason, L"Storm");
    EXPECT_FALSE(test.task->dialog_shown());
    test.tasks->busy = false;
    test.map.update();
    EXPECT_TRUE(test.task->dialog_shown());
    EXPECT_EQ(test.map.town.count("custom:show_dialog"), 1u);

    // Right spell on the wrong target, then wrong spell on the right target: the timer must stay
    // at 0 after both.
    test.cast("mill", "fanatizm");
    test.cast("global", "obrazec");
    EXPECT_FLOAT_EQ(test.task->complete_timer(), 0);
    test.cast("global", "fanatizm");
    EXPECT_TRUE(mill.enabled);
    EXPECT_TRUE(mill.unlock_pending);
    // The building opens with the cast, but the task completes only after a countdown of 5
    // seconds.
    EXPECT_FLOAT_EQ(test.task->complete_timer(), 5.0f);
    // Four one-second updates leave 1 second, so the task is still open; the fifth brings the
    // timer to zero and completes it.
    for (int second = 0; second < 4; ++second)
        test.map.update(1.0f);
    EXPECT_FALSE(test.task->is_complete());
    test.map.update(1.0f);
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_EQ(test.map.town.count("custom:set_mark"), 1u);
    // Taking the task out of the scene must also clear the reason text it put on the building.
    test.map.town.scene->remove_object(test.task.get());
    EXPECT_TRUE(mill.disabled_reason.empty());
}

// The early end of the term opens the building and leaves the task open; the cheat sent afterwards
// completes it.
TEST(RemoveCloudsTask, PreTermOpensAndCheatAlsoCompletes)
{
    RemoveCloudsTown test("remove_clouds");
    test.start();
    test.map.town.send("opponents_pre_term_complete");
    EXPECT_TRUE(test.map.town.buildings["mill"]->enabled);
    EXPECT_FALSE(test.task->is_complete());
    test.map.cheat();
    EXPECT_TRUE(test.task->is_complete());
}

TEST(RemoveCloudsTask, AGameSavedAtEveryStageLoadsAndFinishesOnce)
{
    // 0: clouds set, scene busy; 1: dialog shown; 2: two seconds into the
    // countdown.
    for (int stage = 0; stage < 3; ++stage) {
        RemoveCloudsTown test("remove_clouds");
        test.tasks->busy = stage == 0;
        test.start();
        if (stage == 2) {
            // The cast starts 5 seconds and the update uses 2, so the game is saved with the
            // countdown still running.
            test.cast("global", "fanatizm");
            test.map.update(2.0f);
        }
        test.reload();
        if (stage == 2) {
            // Loaded complete-to-be: nothing runs inside the read.
            EXPECT_TRUE(test.task->completion_pending());
            EXPECT_FALSE(test.task->is_complete());
            // Reading must not send the on-complete actions, because the town may not be ready for
            // them yet; they wait for a later update.
            EXPECT_EQ(test.map.town.count("custom:set_mark"), 0u);
        }
        test.tasks->busy = false;
        if (stage < 2)
            test.cast("global", "fanatizm");
        // Six seconds cover the full countdown of 5 and one more, so a second completion would
        // show up in the count.
        for (int second = 0; second < 6; ++second)
            test.map.update(1.0f);
        EXPECT_TRUE(test.task->is_complete()) << stage;
        EXPECT_EQ(test.map.town.count("custom:set_mark"), 1u) << stage;
        EXPECT_TRUE(test.map.town.buildings["mill"]->enabled) << stage;
    }
}

TEST(MapChangingTasks, NewerBlocksAreRefused)
{
    sv::HealRiverTaskSceneObject river("set1", "heal_river");
    sv::RemoveCloudsTaskSceneObject clouds("set1", "remove_clouds");
    for (sv::BaseTaskSceneObject* task : {static_cast<sv::BaseTaskSceneObject*>(&river),
                                          static_cast<sv::BaseTaskSceneObject*>(&clouds)}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{2});
            // Naming the base class turns off the virtual call, so just the base block follows the
            // version number, as in a real block up to that point.
            task->BaseTaskSceneObject::write(out);
        });
        logic_test::LoadStream load(bytes);
        EXPECT_THROW(task->read(load.in), orvel::io::IOVersionException) << task->task_name();
    }
}

TEST(MapChangingTasks, OldBlocksRead)
{
    sv::HealRiverTaskSceneObject source("set1", "heal_river");
    const std::string river = logic_test::saved([&](orvel::io::OStream& out) {
        // A version 0 block has two flags after the base block. From true and false the task must
        // arrive at a prepared map with the pollution shown, and purifying stays off.
        out.write_raw32(std::int32_t{0});
        source.BaseTaskSceneObject::write(out);
        out.write_bool(true);
        out.write_bool(false);
    });
    sv::HealRiverTaskSceneObject back;
    logic_test::LoadStream load(river);
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    EXPECT_TRUE(back.map_prepared());
    EXPECT_TRUE(back.pollution_shown());
    EXPECT_FALSE(back.purifying());
}

} // namespace
