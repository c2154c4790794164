// The creatures on the town map driven by scripted spells, visits, dialog
// pages and frames: their states, timers, tooltips and departures.
#include "sun_vale/creatures/CreatureTestTown.h"

#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/creatures/DemonSceneObject.h"
#include "sun_vale/creatures/InquisitorsSceneObject.h"
#include "sun_vale/creatures/LakeFreezeSceneObject.h"
#include "sun_vale/creatures/OctopusSceneObject.h"
#include "sun_vale/creatures/PaladinsSceneObject.h"
#include "sun_vale/creatures/PeasantsRemoverSceneObject.h"
#include "sun_vale/creatures/PeasantsSceneObject.h"
#include "sun_vale/creatures/WolfSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace sun_vale_test {

namespace {

// One step of a script: an action (or none) followed by one frame, and the
// expected state and presence after it.
struct CreaturesStep
{
    // An entry written as nullptr becomes an empty std::function. creatures_run tests it before
    // calling, because calling an empty one throws std::bad_function_call.
    std::function<void(CreatureTown&)> act;
    // Passed to the town's update after the action, so a countdown started by the action has
    // already lost this much when the step is checked.
    float frame;
    // Compared even in the step where the creature has left the map.
    int state;
    bool present;
};

// Puts one new creature on the town's map and plays the steps in order. Steps build on one
// another, since state and timers carry over, so a changed frame length shifts the results of the
// later steps. The checks are EXPECT, so a wrong step is reported with its index and the rest
// still run.
template <class Creature> void creatures_run(CreatureTown& town, const std::vector<CreaturesStep>& steps)
{
    // This shared pointer keeps the creature alive after the scene lets it go, so the last step
    // can still read its state and ask the scene for its address.
    auto creature = town.put<Creature>();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].act)
            steps[i].act(town);
        town.update(steps[i].frame);
        EXPECT_EQ(creature->state(), steps[i].state) << "step " << i;
        EXPECT_EQ(town.holds(creature.get()), steps[i].present) << "step " << i;
    }
}

// The closure holds its own copy of the spell, so a step does not depend on the life of the
// argument it was built from.
auto creatures_cast(const std::string& spell)
{
    return [spell](CreatureTown& town) { town.cast(spell); };
}
auto creatures_visit()
{
    return [](CreatureTown& town) { town.visit(); };
}

// The first counted visit starts 2.0 s, and three frames of 0.5 s bring that to 0.5 s. The second
// visit puts it back to 2.0 s before its own frame, so the four frames from there leave 1.5, 1.0,
// 0.5 and 0, and the demon is gone in the last. Without the restart it would be gone one step
// after the three frames.
TEST(Creatures, DemonIsDislocatedTwiceAndLeavesTwoSecondsAfterTheLastVisit)
{
    CreatureTown town;
    creatures_run<sv::DemonSceneObject>(town, {
        {creatures_visit(), 3.0f, 0, true},             // a visit before the spell starts nothing
        {creatures_cast("summon_demon"), 0.5f, 0, true}, // not the demon's spell
        {creatures_cast("dislocation"), 0.5f, 1, true},
        {creatures_cast("dislocation"), 0.5f, 1, true},
        {creatures_visit(), 0.5f, 1, true},
        {nullptr, 0.5f, 1, true},
        {nullptr, 0.5f, 1, true},
        {creatures_visit(), 0.5f, 1, true}, // 1.5 s after the first visit: restarts the 2.0 s
        {nullptr, 0.5f, 1, true},
        {nullptr, 0.5f, 1, true},
        {nullptr, 0.5f, 1, false},
    });
}

// The two spells switch between states 1 and 2 as often as they are cast. A visit in state 1
// starts no countdown, which the 3.0 s frame shows by being longer than the 2 s delay. In state 2
// the visit's own frame uses 1.0 s and the next frame the other 1.0 s.
TEST(Creatures, InquisitorsGoBackAndForthAndLeaveOnlyAfterTheSummoning)
{
    CreatureTown town;
    creatures_run<sv::InquisitorsSceneObject>(town, {
        {creatures_cast("temptation"), 0.5f, 1, true},
        {creatures_visit(), 3.0f, 1, true},
        {creatures_cast("summon_demon"), 0.5f, 2, true},
        {creatures_cast("temptation"), 0.5f, 1, true},
        {creatures_cast("summon_demon"), 0.5f, 2, true},
        {creatures_visit(), 1.0f, 2, true},
        {nullptr, 1.0f, 2, false},
    });
}

// The first step sends "stone" as the second argument and "blaze" as the third. cast() puts the
// spell in the third, so a wolf that looked at the second would wrongly reach state 1 here. After
// the last visit the 2.0 s shrink by 0.5 s a frame and reach zero in the fourth.
TEST(Creatures, WolfTurnsToStoneOnlyByTheSpellsNameAndLeavesAtTheFourthFrameAfterTheVisit)
{
    CreatureTown town;
    creatures_run<sv::WolfSceneObject>(town, {
        {[](CreatureTown& t) { t.send("spell_applied", "stone", "blaze"); }, 0.5f, 0, true},
        {creatures_visit(), 3.0f, 0, true},
        {creatures_cast("stone"), 0.5f, 1, true}, // the earlier visit started nothing
        {creatures_visit(), 1.0f, 1, true},
        {creatures_visit(), 0.5f, 1, true},       // one second later: restarts
        {nullptr, 0.5f, 1, true},
        {nullptr, 0.5f, 1, true},
        {nullptr, 0.5f, 1, false},
    });
}

// No complete_delay is written here, and the lake is still on the map after a 50 s frame in state
// 2. Rain fire leads to state 2 from state 0 as well as from state 1.
TEST(Creatures, FrozenLakeWithoutADelayKeepsItsPlaceAfterRainFire)
{
    CreatureTown town;
    creatures_run<sv::LakeFreezeSceneObject>(town, {
        {creatures_cast("rain_fire"), 5.0f, 2, true}, // unfreezes a lake never frozen
        {creatures_cast("freeze"), 5.0f, 1, true},
        {creatures_cast("rain_fire"), 50.0f, 2, true},
    });
}

TEST(Creatures, FrozenLakeLeavesItsDelayAfterRainFire)
{
    CreatureTown town;
    // Written after the town is built, because the town's constructor starts the common settings
    // from an empty root, and before the lake is put on the map. The 1.5 s begin with the
    // rain_fire step, whose frame leaves 1.0, and the two empty steps leave 0.5 and 0.
    CreatureTown::gui("root/gui/lake_freeze", "complete_delay", "1.5");
    creatures_run<sv::LakeFreezeSceneObject>(town, {
        {creatures_cast("freeze"), 0.5f, 1, true},
        {creatures_cast("rain_fire"), 0.5f, 2, true},
        {nullptr, 0.5f, 2, true},
        {nullptr, 0.5f, 2, false},
    });
}

// A new lake already has a renderable of its own, but no state animation, and a point at the
// origin does not count as inside it.
TEST(Creatures, ANewLakeShowsNothingAndCannotBeHit)
{
    CreatureTown town;
    auto lake = town.put<sv::LakeFreezeSceneObject>();
    ASSERT_TRUE(lake->renderable());
    EXPECT_FALSE(lake->inside({0, 0}));
    EXPECT_FALSE(lake->state_renderable());
}

// The cast comes before the first frame, so four frames of 0.5 s add up to the start delay of 2 s,
// and state 1 appears in the fourth.
TEST(Creatures, OctopusAttacksInTheFourthFrameAfterFreeze)
{
    CreatureTown town;
    CreatureTown::gui("root/gui/octopus", "start_delay", "2");
    creatures_run<sv::OctopusSceneObject>(town, {
        {creatures_cast("freeze"), 0.5f, 0, true},
        {nullptr, 0.5f, 0, true},
        {nullptr, 0.5f, 0, true},
        {nullptr, 0.5f, 1, true},
    });
}

// The frame of 1.0 s ends the disappearing delay of 1 s, and the complete delay of 0.2 s runs out
// in the same update. The local pointer lets the state be read once the map has dropped the
// octopus.
TEST(Creatures, OctopusDisappearsAndLeavesInOneLongFrame)
{
    CreatureTown town;
    CreatureTown::gui("root/gui/octopus", "disappearing_delay", "1");
    CreatureTown::gui("root/gui/octopus", "complete_delay", "0.2");
    auto octopus = town.put<sv::OctopusSceneObject>();
    town.cast("rain_fire");
    town.update(1.0f);
    EXPECT_EQ(octopus->state(), 3);
    EXPECT_FALSE(town.holds(octopus.get()));
}

TEST(Creatures, OctopusHalfDisappearsOnEveryPageOfItsDialogOnly)
{
    CreatureTown town("<objects><octopus half_disappearing_on_dialog=\"lake_talk\"/></objects>");
    auto octopus = town.put<sv::OctopusSceneObject>();
    EXPECT_EQ(octopus->dialog_name(), "lake_talk");
    // A page turned before the octopus's own dialog was shown changes nothing.
    town.custom("current_dialog_next_page");
    EXPECT_EQ(octopus->state(), 0);
    town.custom("show_dialog", "lake_talk");
    EXPECT_TRUE(octopus->dialog_armed());
    // With no dialog given, custom() leaves the "name" value out of the record altogether, unlike
    // the named dialog further down, which disarms the octopus.
    town.custom("show_dialog");
    EXPECT_TRUE(octopus->dialog_armed()) << "a dialog without a name leaves the flag";
    town.custom("current_dialog_next_page");
    EXPECT_EQ(octopus->state(), 2);
    const auto first = octopus->state_renderable();
    town.custom("current_dialog_next_page");
    EXPECT_NE(octopus->state_renderable(), first) << "each page makes the animation again";
    town.custom("show_dialog", "other");
    EXPECT_FALSE(octopus->dialog_armed());
}

// The visit before the spell must not count, so the countdown runs from the second visit: four
// frames of 0.5 s make the 2 s. The callback is optional, and the pass without one checks that the
// departure does not depend on it.
TEST(Creatures, PaladinsRunTheirCallbackInTheUpdateTheyLeaveAndLeaveWithoutOne)
{
    for (const bool with_callback : {true, false}) {
        CreatureTown town;
        auto paladins = town.put<sv::PaladinsSceneObject>();
        int departed = 0;
        if (with_callback)
            paladins->on_departed_callback = [&] { ++departed; };
        town.visit();
        town.cast("dislocation");
        EXPECT_EQ(paladins->state(), 1);
        town.visit();
        for (int frame = 1; frame <= 4; ++frame) {
            town.update(0.5f);
            EXPECT_EQ(town.holds(paladins.get()), frame < 4) << frame;
            // The condition groups as (with_callback && frame == 4) ? 1 : 0, so one call is
            // expected in the very frame of the departure and none earlier.
            EXPECT_EQ(departed, with_callback && frame == 4 ? 1 : 0) << frame;
        }
        // A long frame after the departure shows that the callback is not run a second time.
        town.update(5.0f);
        EXPECT_EQ(departed, with_callback ? 1 : 0);
    }
}

// A spell, a visit and a 100 s frame, which between them move other creatures on, leave the
// peasants on the map.
TEST(Creatures, PeasantsStandStill)
{
    CreatureTown town;
    auto peasants = town.put<sv::PeasantsSceneObject>();
    town.cast("freeze");
    town.visit();
    town.update(100.0f);
    EXPECT_TRUE(town.holds(peasants.get()));
}

TEST(Creatures, OneTooltipPerHover)
{
    CreatureTown town;
    CreatureTown::gui("root/gui/demon/tooltip", "position", "12; 34");
    CreatureTown::gui("root/gui/demon/tooltip", "max_width", "180");
    auto demon = town.put<sv::DemonSceneObject>();
    EXPECT_EQ(demon->tooltip_max_width(), 180);
    demon->on_over();
    // A weak pointer watches the tooltip without keeping it alive, so it expires as soon as the
    // demon lets go of it. A shared pointer here would make the later check fail.
    boost::weak_ptr<orvel::kiln::Tooltip> first = demon->tooltip();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(demon->tooltip()->position(), orvel::math::Point2<int>(12, 34));
    demon->on_over();
    EXPECT_TRUE(first.expired()) << "the second enter replaces the first tooltip";
    ASSERT_TRUE(demon->tooltip());
    demon->on_leave();
    EXPECT_FALSE(demon->tooltip());
    EXPECT_FALSE(demon->hovered());
}

TEST(Creatures, PerStatePositionReplacesTheObjectsOwn)
{
    CreatureTown town;
    CreatureTown::gui("root/gui/demon/animations/dislocation", "position", "70; 80");
    auto demon = town.put<sv::DemonSceneObject>();
    // The state and its animation change with the spell itself; no frame is run before the check.
    town.cast("dislocation");
    ASSERT_TRUE(demon->state_renderable());
    EXPECT_EQ(demon->state_renderable()->position(), orvel::math::Point2<int>(70, 80));
}

// State 1 is the last one in the demon's table, so 2 is the first index that throws. The handler
// takes just std::runtime_error, and an exception of another type would fail the test.
TEST(Creatures, AStateOutsideTheTableHasNoName)
{
    const sv::DemonSceneObject demon;
    EXPECT_EQ(demon.state_name(1), "dislocation");
    try {
        demon.state_name(2);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Attempt to take non-existent demon's animation state"),
                  std::string::npos);
    }
}

TEST(Creatures, RemoverHidesItsObjectUntilTwoSecondsAfterTheLastVisit)
{
    CreatureTown town("<objects><peasants-remover disabled_object_name=\"lake_freeze\" render_level=\"5\"/></objects>");
    // The lake goes on the map, and is frozen, before the remover, which looks for it by name and
    // has already hidden it when put() returns.
    auto lake = town.put<sv::LakeFreezeSceneObject>();
    town.cast("freeze");
    auto remover = town.put<sv::PeasantsRemoverSceneObject>();
    EXPECT_FALSE(lake->visible());
    ASSERT_TRUE(remover->defeat_renderable());
    EXPECT_EQ(remover->defeat_renderable()->deep_level(), 5);
    // Kept in a local so that its end can be checked after the remover has left the map.
    const auto defeat = remover->defeat_renderable();
    town.visit();
    town.update(1.0f);
    town.visit();
    // This brings the time since the first visit to 2.5 s but since the second to 1.5 s, so the
    // remover still being there proves the restart. The next 0.5 s complete the two seconds.
    town.update(1.5f);
    EXPECT_TRUE(town.holds(remover.get()));
    town.update(0.5f);
    EXPECT_FALSE(town.holds(remover.get()));
    EXPECT_TRUE(lake->visible());
    EXPECT_TRUE(defeat->is_dead());
}

// The name matches nothing on the map. The remover keeps it, hides nothing and still leaves two
// seconds after a visit.
TEST(Creatures, RemoverWithAMissingObjectIsSkipped)
{
    CreatureTown town("<objects><peasants-remover disabled_object_name=\"nowhere\"/></objects>");
    auto remover = town.put<sv::PeasantsRemoverSceneObject>();
    EXPECT_EQ(remover->disabled_object_name(), "nowhere");
    town.visit();
    town.update(2.0f);
    EXPECT_FALSE(town.holds(remover.get()));
}

TEST(Creatures, DemonSavedHalfASecondIntoItsCountdownLeavesOneAndAHalfSecondsAfterLoading)
{
    CreatureTown town;
    town.put<sv::DemonSceneObject>();
    town.cast("dislocation");
    town.visit();
    town.update(0.5f);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    ASSERT_EQ(town.count<sv::DemonSceneObject>(), 1);
    // The demon is looked up again in the scene after the round trip, as the checks must look at
    // the loaded one.
    boost::shared_ptr<sv::DemonSceneObject> loaded;
    for (const auto& entry : town.scene->objects())
        if (auto demon = boost::dynamic_pointer_cast<sv::DemonSceneObject>(entry))
            loaded = demon;
    EXPECT_EQ(loaded->state(), 1);
    EXPECT_FLOAT_EQ(loaded->removal_timer(), 1.5f);
    // From 1.5 s, these two frames leave 0.5 s, and the third below removes the demon. count()
    // walks the scene's objects, so the pointer held here does not affect it.
    town.update(0.5f);
    town.update(0.5f);
    EXPECT_EQ(town.count<sv::DemonSceneObject>(), 1);
    town.update(0.5f);
    EXPECT_EQ(town.count<sv::DemonSceneObject>(), 0);
}

TEST(Creatures, OctopusSavedDuringItsDisappearingCountdownStillDisappears)
{
    CreatureTown town;
    CreatureTown::gui("root/gui/octopus", "disappearing_delay", "1");
    // The complete delay starts counting in the frame that ends the disappearing.
    CreatureTown::gui("root/gui/octopus", "complete_delay", "1");
    town.put<sv::OctopusSceneObject>();
    town.cast("rain_fire");
    town.update(0.5f);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    ASSERT_EQ(town.count<sv::OctopusSceneObject>(), 1);
    boost::shared_ptr<sv::OctopusSceneObject> loaded;
    for (const auto& entry : town.scene->objects())
        if (auto octopus = boost::dynamic_pointer_cast<sv::OctopusSceneObject>(entry))
            loaded = octopus;
    EXPECT_FLOAT_EQ(loaded->disappearing_timer(), 0.5f);
    // The remaining 0.5 s of disappearing end here and state 3 begins. The same frame also takes
    // 0.5 s off the complete delay of 1 s, so one more such frame is enough for the departure.
    town.update(0.5f);
    EXPECT_EQ(loaded->state(), 3);
    EXPECT_EQ(town.count<sv::OctopusSceneObject>(), 1);
    town.update(0.5f);
    EXPECT_EQ(town.count<sv::OctopusSceneObject>(), 0);
}

} // namespace

} // namespace sun_vale_test
