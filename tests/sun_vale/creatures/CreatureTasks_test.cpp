// The tasks that put creatures on the map: completion after their spell,
// one creature per task across deactivation, saving and loading at every
// state, and the removal of a completed task's creatures.
#include "sun_vale/creatures/CreatureTestTown.h"

#include "sun_vale/creatures/DemonTaskSceneObject.h"
#include "sun_vale/creatures/InquisitorsTaskSceneObject.h"
#include "sun_vale/creatures/LakeAndOctopusTaskSceneObject.h"
#include "sun_vale/creatures/PaladinsTaskSceneObject.h"
#include "sun_vale/creatures/PeasantsRemoverSceneObject.h"
#include "sun_vale/creatures/PeasantsTaskSceneObject.h"
#include "sun_vale/creatures/WolfTaskSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace sun_vale_test {

namespace {

// Every kind gets a delay of 1.5 seconds, so with frames of 0.5 it runs out in the third frame
// after the spell. Tests that need another delay bring their own XML.
const char* const creature_tasks_xml = R"(<tasks><set1><tasks>
    <demon complete_delay="1.5"/>
    <inquisitors complete_delay="1.5"/>
    <wolf complete_delay="1.5"/>
    <paladins complete_delay="1.5" hide_object_name="bridge" show_object_name="gate"/>
    <lake_and_octopus complete_delay="1.5"/>
    <peasants complete_delay="1.5" spell_name="freeze"/>
</tasks></set1></tasks>)";

// A task kind, its spell, a spell of another kind, and the count of its
// creatures in the scene.
struct CreatureTasksKind
{
    // Serves as the element name in the XML, as the key for add_task and as the tail of the
    // task_complete log entry, so the three must agree.
    std::string word;
    std::string spell;
    // A spell this task must ignore. It is one that another kind in the table reacts to.
    std::string other_spell;
    std::function<int(const CreatureTown&)> creatures;
};

// Makes the counter for kinds that place a single type of creature. The lake task places two types
// and needs its own lambda.
template <class Creature> std::function<int(const CreatureTown&)> creature_tasks_count()
{
    return [](const CreatureTown& town) { return town.count<Creature>(); };
}

const std::vector<CreatureTasksKind>& creature_tasks_kinds()
{
    static const std::vector<CreatureTasksKind> kinds = {
        {"demon", "dislocation", "summon_demon", creature_tasks_count<sv::DemonSceneObject>()},
        {"inquisitors", "summon_demon", "dislocation", creature_tasks_count<sv::InquisitorsSceneObject>()},
        {"wolf", "stone", "dislocation", creature_tasks_count<sv::WolfSceneObject>()},
        {"paladins", "dislocation", "stone", creature_tasks_count<sv::PaladinsSceneObject>()},
        {"lake_and_octopus", "rain_fire", "freeze",
         [](const CreatureTown& town) {
             // The freeze counts in tens and the octopus in ones, so one number shows both. A
             // plain sum could not tell one of each from two octopuses, while here those give 11
             // and 2.
             return town.count<sv::LakeFreezeSceneObject>() * 10 + town.count<sv::OctopusSceneObject>();
         }},
        {"peasants", "freeze", "rain_fire", creature_tasks_count<sv::PeasantsSceneObject>()},
    };
    return kinds;
}

// The count expected when a task has placed its creatures once, in the encoding of the table: 11
// for the lake task, 1 for the others.
int creature_tasks_one(const std::string& word)
{
    return word == "lake_and_octopus" ? 11 : 1;
}

// Checks for each kind that the wrong spell does nothing, that the right one starts the delay, and
// that completion is reported once.
TEST(CreatureTasks, EachKindCompletesInTheThirdFrameAfterItsSpellOnly)
{
    for (const CreatureTasksKind& kind : creature_tasks_kinds()) {
        CreatureTown town(creature_tasks_xml);
        auto task = town.add_task(kind.word);
        ASSERT_TRUE(task) << kind.word;
        EXPECT_EQ(kind.creatures(town), creature_tasks_one(kind.word)) << kind.word;
        town.cast(kind.other_spell);
        // Ten frames of 0.5 make 5 seconds, well past the 1.5 delay, so a countdown started by the
        // wrong spell would have finished.
        for (int frame = 0; frame < 10; ++frame)
            town.update(0.5f);
        EXPECT_FALSE(task->is_complete()) << kind.word;
        town.cast(kind.spell);
        // After two frames 1.0 of the 1.5 seconds has passed and the task must still be open. The
        // third frame reaches 1.5 and completes it.
        town.update(0.5f);
        town.update(0.5f);
        EXPECT_FALSE(task->is_complete()) << kind.word;
        town.update(0.5f);
        EXPECT_TRUE(task->is_complete()) << kind.word;
        // The first completion is cleared from the log, so an entry found below could only come
        // from the second cast.
        town.log.clear();
        town.cast(kind.spell);
        town.update(5.0f);
        EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "task_complete:" + kind.word), 0) << kind.word;
    }
}

TEST(CreatureTasks, DeactivatingAndActivatingAnOpenTaskKeepsOneCreature)
{
    for (const CreatureTasksKind& kind : creature_tasks_kinds()) {
        CreatureTown town(creature_tasks_xml);
        auto task = town.add_task(kind.word);
        ASSERT_TRUE(task) << kind.word;
        // Repeated because each activation is a chance to place another creature. An extra one
        // would raise the count above 1, or above 11 for the lake.
        for (int round = 0; round < 3; ++round) {
            task->deactivate();
            task->activate();
        }
        EXPECT_EQ(kind.creatures(town), creature_tasks_one(kind.word)) << kind.word;
    }
}

// Crosses each kind with each stage, saves and loads the town twice, then checks the creatures and
// the rest of the countdown.
TEST(CreatureTasks, SavingAndLoadingAtEveryStateKeepsOneCreaturePerTask)
{
    // 0: open, 1: counting, 2: complete.
    for (const CreatureTasksKind& kind : creature_tasks_kinds())
        for (int stage = 0; stage < 3; ++stage) {
            CreatureTown town(creature_tasks_xml);
            ASSERT_TRUE(town.add_task(kind.word)) << kind.word;
            // Stage 1 stops 0.5 seconds into the delay. Stage 2 adds 1.0 more, which reaches 1.5
            // and completes the task before saving.
            if (stage >= 1) {
                town.cast(kind.spell);
                town.update(0.5f);
            }
            if (stage == 2)
                town.update(1.0f);
            // Measured and not taken from creature_tasks_one, because the peasants already leave
            // at the spell and their count at stage 1 is 0.
            const int before = kind.creatures(town);
            // The second trip saves a town that was itself loaded, so a creature doubled or lost
            // by loading would show.
            for (int trip = 0; trip < 2; ++trip) {
                town.round_trip();
                ASSERT_TRUE(town.loaded_good) << kind.word << " " << stage;
            }
            ASSERT_EQ(town.tasks().tasks.size(), 1u);
            // Fetched after the trips, so the checks run on the loaded task and not on the one
            // first added.
            const auto task = town.tasks().tasks.front();
            EXPECT_EQ(task->is_complete(), stage == 2) << kind.word << " " << stage;
            // A loaded complete task takes the creatures it holds away.
            EXPECT_EQ(kind.creatures(town), stage == 2 ? 0 : before) << kind.word << " " << stage;
            // The 0.5 seconds spent before saving must count: one more frame makes 1.0 and stays
            // open, the next makes 1.5 and completes. A countdown restarted by loading would need
            // a third frame.
            if (stage == 1) {
                town.update(0.5f);
                EXPECT_FALSE(task->is_complete()) << kind.word;
                town.update(0.5f);
                EXPECT_TRUE(task->is_complete()) << kind.word << ": the countdown goes on after loading";
            }
        }
}

// Both a task and the scene refer to the creature in the save, so loading must join the two
// references into one object.
TEST(CreatureTasks, TheTaskAndTheSceneShareOneLoadedCreature)
{
    CreatureTown town(creature_tasks_xml);
    town.add_task("demon");
    town.add_task("lake_and_octopus");
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    for (const auto& task : town.tasks().tasks) {
        if (auto demon = boost::dynamic_pointer_cast<sv::DemonTaskSceneObject>(task)) {
            ASSERT_TRUE(demon->creature());
            // Compares by address. A second creature of the same type in the scene would not
            // satisfy it.
            EXPECT_TRUE(town.holds(demon->creature().get()));
        }
        if (auto lake = boost::dynamic_pointer_cast<sv::LakeAndOctopusTaskSceneObject>(task)) {
            ASSERT_TRUE(lake->lake_freeze());
            ASSERT_TRUE(lake->octopus());
            EXPECT_TRUE(town.holds(lake->lake_freeze().get()));
            EXPECT_TRUE(town.holds(lake->octopus().get()));
        }
    }
}

TEST(CreatureTasks, ActivatingACompletedTaskRemovesItsCreature)
{
    CreatureTown town(creature_tasks_xml);
    auto task = town.add_task<sv::DemonTaskSceneObject>("demon");
    // Completed by hand, without a spell or a countdown, so removal on activation is tested by
    // itself. Deactivating leaves the demon in place, as the count of 1 shows.
    task->set_complete(true);
    task->deactivate();
    EXPECT_EQ(town.count<sv::DemonSceneObject>(), 1);
    task->activate();
    EXPECT_EQ(town.count<sv::DemonSceneObject>(), 0);
}

// Follows the object messages in the log: bridge is shown while the paladins are there, gate once
// they have gone.
TEST(CreatureTasks, PaladinsHideAndShowTheirObjects)
{
    CreatureTown town(creature_tasks_xml);
    auto task = town.add_task<sv::PaladinsTaskSceneObject>("paladins");
    // Runs a frame without moving time, after which the message must be in the log.
    town.update(0.0f);
    EXPECT_NE(std::find(town.log.begin(), town.log.end(), "custom:show_object=bridge"), town.log.end());
    town.log.clear();
    town.cast("dislocation");
    town.visit();
    // Four frames of 0.5 make 2.0 seconds, beyond the 1.5 delay. The zero frame after them gives
    // removals and messages one more pass.
    for (int frame = 0; frame < 4; ++frame)
        town.update(0.5f);
    town.update(0.0f);
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.count<sv::PaladinsSceneObject>(), 0);
    EXPECT_NE(std::find(town.log.begin(), town.log.end(), "custom:show_object=gate"), town.log.end());
}

// Takes the task away while its paladins are still in the town, then lets them leave. They must go
// as usual without the task acting on it.
TEST(CreatureTasks, ALateDepartureReachesNoTask)
{
    // In the first round the task object lives on outside the scene, in the second the test also
    // gives up its own pointer.
    for (const bool destroyed : {false, true}) {
        CreatureTown town(creature_tasks_xml);
        auto task = town.add_task<sv::PaladinsTaskSceneObject>("paladins");
        // This pointer keeps the paladins alive after the scene lets go of them, so the address
        // looked up at the end is still valid.
        const auto paladins = task->creature();
        ASSERT_TRUE(paladins);
        town.scene->remove_object(task.get());
        town.tasks().tasks.clear();
        if (destroyed)
            task.reset();
        // The callback must be empty in both rounds. If it stayed set, the departure could call
        // into a task that has left the scene or no longer exists.
        EXPECT_FALSE(paladins->on_departed_callback);
        town.log.clear();
        town.cast("dislocation");
        town.visit();
        town.update(2.0f);
        town.update(0.0f);
        EXPECT_FALSE(town.holds(paladins.get()));
        EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "custom:show_object=gate"), 0);
    }
}

TEST(CreatureTasks, PeasantsLeaveAtTheSpellAndTheRemoverTakesTheirPlace)
{
    CreatureTown town(creature_tasks_xml);
    auto task = town.add_task<sv::PeasantsTaskSceneObject>("peasants");
    // The spell comes from the spell_name attribute in the XML.
    EXPECT_EQ(task->spell_name(), "freeze");
    town.cast("rain_fire");
    EXPECT_EQ(town.count<sv::PeasantsSceneObject>(), 1);
    EXPECT_EQ(town.count<sv::PeasantsRemoverSceneObject>(), 0);
    // No frame runs after this cast, so the swap of peasants for the remover must happen within
    // the cast itself.
    town.cast("freeze");
    EXPECT_EQ(town.count<sv::PeasantsSceneObject>(), 0);
    EXPECT_EQ(town.count<sv::PeasantsRemoverSceneObject>(), 1);
}

// The wolf element gives no complete_delay, so this pins the default: still open at 0.75 seconds,
// complete at 1.0.
TEST(CreatureTasks, WolfTaskCompletesInTheFourthQuarterSecondFrame)
{
    CreatureTown town("<tasks><set1><tasks><wolf/></tasks></set1></tasks>");
    auto task = town.add_task("wolf");
    town.cast("stone");
    for (int frame = 1; frame <= 4; ++frame) {
        town.update(0.25f);
        EXPECT_EQ(task->is_complete(), frame == 4) << frame;
    }
}

TEST(CreatureTasks, WolfTaskWithoutADelayCompletesAtTheSpell)
{
    for (const char* delay : {"0", "-1"}) {
        CreatureTown town(std::string("<tasks><set1><tasks><wolf complete_delay=\"") + delay +
                          "\"/></tasks></set1></tasks>");
        auto task = town.add_task("wolf");
        // A zero or negative delay must not complete the task by itself. Time passes here before
        // the spell and the task stays open.
        town.update(1.0f);
        EXPECT_FALSE(task->is_complete());
        town.cast("stone");
        // Checked with no frame after the cast, so completion has to happen during the spell.
        EXPECT_TRUE(task->is_complete()) << delay;
    }
}

// The counterpart of the wolf test: a demon task with a zero delay stays open after its spell,
// even with 10 seconds passing.
TEST(CreatureTasks, OtherKindsWithoutADelayDoNotCompleteThroughTheSpell)
{
    CreatureTown town("<tasks><set1><tasks><demon complete_delay=\"0\"/></tasks></set1></tasks>");
    auto task = town.add_task("demon");
    town.cast("dislocation");
    town.update(10.0f);
    EXPECT_FALSE(task->is_complete());
}

} // namespace

} // namespace sun_vale_test
