// The blood rain: shown at its first update, ended by the scripts with its
// end animation, gone from the scene when that has played; hidden by a
// dusk; muted while the town is covered; saved and resumed; copies.
#include "ash_hollow/map/BloodRainSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/map/WeatherTown.h"

#include "a3d/AnimationRender.h"
#include "orvel/Exception.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::BloodRainSceneObject;

// Runs a blood rain in the weather town from its first update to its removal from the scene.
// Switches go out through the town, and the tests call on_update on the object before they look at
// the start and end animations. The animations' own time is moved separately, by calling update on
// their renderables. Results are read from the animations, the town's log and the saved bytes.
// SetUp adds the object before each test, so a test that brings in a loaded or copied one removes
// the first itself.
class BloodRain : public ::testing::Test
{
protected:
    void SetUp() override { town.walk.scene->add_object(blood); }
    bool in_scene(const BloodRainSceneObject* object) const
    {
        // The object is looked up by its address, so the question can also be asked after it has
        // left the scene.
        return static_cast<bool>(town.walk.scene->find_object(object));
    }

    WeatherTown town;
    boost::shared_ptr<BloodRainSceneObject> blood = boost::make_shared<BloodRainSceneObject>();
};

TEST_F(BloodRain, ItStartsAtItsFirstUpdateAndLeavesAfterItsEnd)
{
    EXPECT_FALSE(blood->animations().start_running()) << "not before its first update";
    blood->on_update(0.1f);
    ASSERT_TRUE(blood->animations().start_running());
    EXPECT_TRUE(blood->animations().start_animation());
    EXPECT_EQ(town.log.count("[App.BloodRainSceneObject] StartRain started"), 1u);
    EXPECT_EQ(town.walk.announced.back().layer, 2);

    town.enable("enable_blood_rain", true);
    blood->on_update(0.1f);
    EXPECT_TRUE(blood->animations().start_running()) << "true changes nothing here";

    town.enable("enable_blood_rain", false);
    blood->on_update(0.1f);
    EXPECT_FALSE(blood->animations().start_running());
    ASSERT_TRUE(blood->animations().end_renderable());
    EXPECT_EQ(town.log.count("[App.BloodRainSceneObject] StartRain stopped"), 1u);
    EXPECT_EQ(town.log.count("[App.BloodRainSceneObject] EndRain started"), 1u);
    blood->on_update(0.1f);
    EXPECT_TRUE(in_scene(blood.get())) << "the end is still playing";

    // The end animation has to be played through on its renderable; the object only notices at its
    // next update that it has finished, and then leaves.
    blood->animations().end_renderable()->update(1.1f);
    const BloodRainSceneObject* gone = blood.get();
    blood->on_update(0.1f);
    EXPECT_EQ(town.log.count("[App.BloodRainSceneObject] EndRain stopped"), 1u);
    EXPECT_FALSE(in_scene(gone));
}

TEST_F(BloodRain, ADuskHidesItAndItsEndShowsTheStartAgainFromTheBeginning)
{
    blood->on_update(0.1f);
    // Moved off the beginning so that the 0.0 expected after the dusk proves a restart and not a
    // resume.
    blood->animations().start_renderable()->update(0.4f);
    town.log.clear();
    town.enable("enable_dusk", true);
    EXPECT_FALSE(blood->animations().start_running());
    EXPECT_FALSE(blood->animations().end_renderable());
    EXPECT_EQ(town.log.count("StartRain stopped"), 1u);
    // The stop of the end animation is logged too, although none was playing.
    EXPECT_EQ(town.log.count("EndRain stopped"), 1u);
    // An update during the dusk must not bring the rain back, as the first update would otherwise
    // do.
    blood->on_update(0.1f);
    EXPECT_FALSE(blood->animations().start_running());

    town.enable("enable_dusk", false);
    blood->on_update(0.1f);
    ASSERT_TRUE(blood->animations().start_running());
    EXPECT_FLOAT_EQ(blood->animations().start_time(), 0.0f);
}

TEST_F(BloodRain, ASavedBloodRainResumesAtItsTimeAndAPendingEndShowsAtOnce)
{
    blood->on_update(0.1f);
    blood->animations().start_renderable()->update(0.3f);
    const std::string running = logic_test::saved([&](orvel::io::OStream& out) { blood->write(out); });
    // No update follows before the save, so the block holds an end that was asked for but not yet
    // shown.
    town.enable("enable_blood_rain", false);
    const std::string ending = logic_test::saved([&](orvel::io::OStream& out) { blood->write(out); });
    // The fixture's object leaves first, so that only the loaded one is in the scene from here on.
    town.walk.scene->remove_object(blood.get());

    auto loaded = boost::make_shared<BloodRainSceneObject>();
    {
        logic_test::LoadStream load(running);
        loaded->read(load.in);
    }
    // No start animation exists yet, so the loaded time of 0.3 must be held by the object itself
    // and written back unchanged.
    EXPECT_EQ(logic_test::saved([&](orvel::io::OStream& out) { loaded->write(out); }), running)
        << "saved again before its first update";
    town.walk.scene->add_object(loaded);
    loaded->on_update(0.1f);
    ASSERT_TRUE(loaded->animations().start_running());
    EXPECT_FLOAT_EQ(loaded->animations().start_time(), 0.3f);
    town.walk.scene->remove_object(loaded.get());

    auto ended = boost::make_shared<BloodRainSceneObject>();
    {
        logic_test::LoadStream load(ending);
        ended->read(load.in);
    }
    town.walk.scene->add_object(ended);
    // The first update goes straight to the end animation and does not show the start again.
    ended->on_update(0.1f);
    EXPECT_FALSE(ended->animations().start_running());
    EXPECT_TRUE(ended->animations().end_renderable());

    std::string newer = running;
    // The version number comes right after the stream's header, whose length is that of a save
    // with an empty body; version 1 is refused.
    newer.replace(logic_test::saved([](orvel::io::OStream&) {}).size(), 4, raw32(1));
    logic_test::LoadStream load(newer);
    BloodRainSceneObject read;
    EXPECT_THROW(read.read(load.in), orvel::io::IOVersionException);
}

TEST_F(BloodRain, ACopyHasItsOwnRecordAndHandlers)
{
    blood->on_update(0.1f);
    // Copied while the rain is showing, yet the copy has no running start animation until its own
    // first update.
    auto copy = boost::make_shared<BloodRainSceneObject>(*blood);
    EXPECT_FALSE(copy->animations().start_running());
    town.walk.scene->remove_object(blood.get());
    // The fixture's pointer is dropped too, so the original no longer has an owner here when the
    // copy takes its place.
    blood.reset();
    town.walk.scene->add_object(copy);
    copy->on_update(0.1f);
    ASSERT_TRUE(copy->animations().start_running());
    // Cleared so that the single "EndRain started" counted below can only come from this switch.
    town.log.clear();
    town.enable("enable_blood_rain", false);
    copy->on_update(0.1f);
    EXPECT_EQ(town.log.count("EndRain started"), 1u);
}

} // namespace
