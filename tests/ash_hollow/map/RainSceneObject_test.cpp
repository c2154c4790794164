// Rain on its timetable: the dry wait and the rain's length drawn from their
// ranges, the start held back while the town is hidden, the end always
// waiting for the town to show again, dusk, blood rain and map-items tasks
// holding it off, the saved block and the resumed rain, and copies.
#include "ash_hollow/map/RainSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/map/WeatherTown.h"

#include "a3d/AnimationRender.h"
#include "orvel/Exception.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::RainSceneObject;
using orvel::kiln_game::ash_hollow::read_weather_range;

// Drives the rain's timetable second by second and compares its clock with the times it has drawn.
// Joining the scene draws the first dry wait; on_update then moves the clock, begins the rain when
// next_start is reached and draws rain_end. Hiding the town, the dusk and blood rain switches and
// the task list can each hold this up, and the Schedule's flags show which did. The animations'
// own time does not follow the clock, so tests move it through the renderables.
class Rain : public ::testing::Test
{
protected:
    // The attributes set the ranges the times are drawn from. With none given the tests see fixed
    // lengths, a dry wait of 300 s and a rain of 180 s.
    explicit Rain(const std::string& rain_attributes = "") : town(rain_attributes) {}
    void SetUp() override { town.walk.scene->add_object(rain); }
    // Reads through the fixture's pointer, so it speaks for the original rain only and cannot be
    // used once that pointer is reset.
    const RainSceneObject::Schedule& s() const { return rain->schedule(); }
    // Whole-second updates until the clock reaches the time.
    void run_to(float clock)
    {
        // The half second absorbs float error: for 300 the loop runs at 299 and stops at 300,
        // without a step too many. The target is passed by value, so run_to(s().next_start) keeps
        // its goal even when the rain's start changes next_start. A time already reached causes no
        // update.
        while (s().clock + 0.5f < clock)
            rain->on_update(1.0f);
    }
    // The end animation played through, as the game screen plays it.
    void play_end()
    {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the next
        // line from using a null renderable.
        ASSERT_TRUE(rain->animations().end_renderable());
        rain->animations().end_renderable()->update(1.1f);
    }

    WeatherTown town;
    boost::shared_ptr<RainSceneObject> rain = boost::make_shared<RainSceneObject>();
};

TEST(RainRangeText, ListsOfNumbersGiveMinimumAndMaximum)
{
    struct Case
    {
        const char* text;
        float min, max;
    };
    // A final semicolon adds nothing. Without a semicolon between them the second number is lost
    // and the maximum becomes 0, a single number serves as both ends, and an empty text leaves
    // both values untouched.
    const Case cases[] = {
        {"100;200", 100, 200}, {"100 ; 200", 100, 200}, {"100; 200;", 100, 200},
        {"100 200", 100, 0},   {"7", 7, 7},             {"", -1, -1},
    };
    for (const Case& c : cases) {
        // Starting from -1, which no list here contains, shows whether the reader wrote the value
        // at all.
        float min = -1;
        float max = -1;
        read_weather_range(c.text, min, max);
        EXPECT_EQ(min, c.min) << c.text;
        EXPECT_EQ(max, c.max) << c.text;
    }
}

TEST_F(Rain, TheFirstRainStartsAfterTheDryWaitAndItsEndWaitsForTheTown)
{
    EXPECT_FLOAT_EQ(s().next_start, 300.0f) << "drawn when ready";
    run_to(299);
    EXPECT_FALSE(rain->animations().start_running());
    run_to(300);
    ASSERT_TRUE(rain->animations().start_running());
    EXPECT_EQ(town.log.count("StartRain started"), 1u);
    EXPECT_FLOAT_EQ(s().rain_end, 480.0f);
    ASSERT_FALSE(town.walk.announced.empty());
    EXPECT_EQ(town.walk.announced.back().renderable, rain->animations().start_renderable());
    EXPECT_EQ(town.walk.announced.back().group, 0);
    EXPECT_EQ(town.walk.announced.back().layer, 2);

    // The end falls due at 300 + 180 = 480, but reaching it only sets end_deferred.
    run_to(480);
    EXPECT_TRUE(s().end_deferred);
    run_to(600);
    EXPECT_TRUE(rain->animations().start_running()) << "the end waits although the town shows";
    EXPECT_FALSE(rain->animations().end_renderable());

    // A deferred end is released by the town showing again, not by its being visible, so it has to
    // be hidden first.
    town.hide_city(true);
    rain->on_update(1.0f);
    EXPECT_FALSE(rain->animations().end_renderable()) << "not while hidden";
    town.hide_city(false);
    rain->on_update(1.0f);
    EXPECT_FALSE(rain->animations().start_running());
    ASSERT_TRUE(rain->animations().end_renderable());
    EXPECT_EQ(town.log.count("StartRain stopped"), 1u);
    EXPECT_EQ(town.log.count("EndRain started"), 1u);

    play_end();
    // Taken before the update that notices the finished end. That update moves the clock by 1 s
    // and then draws the wait, hence clock + 1 + 300.
    const float clock = s().clock;
    rain->on_update(1.0f);
    EXPECT_FALSE(rain->animations().end_renderable());
    EXPECT_EQ(town.log.count("EndRain stopped"), 1u);
    EXPECT_FLOAT_EQ(s().next_start, clock + 1.0f + 300.0f) << "dry again";
}

class RainRanges : public Rain
{
protected:
    // The rain's range is given backwards on purpose, while the wait's range of 100 s makes one
    // hundredth exactly 1 s.
    RainRanges() : Rain(R"(start_time="100; 200" rain_time="200; 100")") {}
};

TEST_F(RainRanges, DrawsComeInWholeHundredthsOfTheRangeAndAnEmptyRangeGivesItsMinimum)
{
    std::set<float> waits;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Seeded before the object joins again, because joining is what draws the new wait.
        platform::srand(seed);
        town.walk.scene->remove_object(rain.get());
        town.walk.scene->add_object(rain);
        const float wait = s().next_start - s().clock;
        EXPECT_GE(wait, 100.0f);
        EXPECT_LE(wait, 200.0f);
        EXPECT_FLOAT_EQ(wait, std::round(wait)) << "steps of 1 s";
        waits.insert(wait);
    }
    // Guards against a draw that ignores the seed: one fixed value would pass all the checks
    // inside the loop.
    EXPECT_GT(waits.size(), 10u);
    run_to(s().next_start);
    ASSERT_TRUE(rain->animations().start_running());
    EXPECT_FLOAT_EQ(s().rain_end, s().clock + 200.0f) << "a maximum below the minimum gives the minimum";
}

TEST_F(Rain, AStartDueWhileTheTownIsHiddenWaitsForItToShow)
{
    run_to(200);
    town.hide_city(true);
    // The start falls due at 300, while the town is hidden, and is still waiting 20 s later.
    run_to(320);
    EXPECT_TRUE(s().start_deferred);
    EXPECT_FALSE(rain->animations().start_running());
    town.hide_city(false);
    EXPECT_FALSE(rain->animations().start_running()) << "at the next update";
    rain->on_update(1.0f);
    EXPECT_TRUE(rain->animations().start_running());
    // The length counts from the real start and not from the time it was due: the rain begins at
    // 321 and ends at 501, not at 480.
    EXPECT_FLOAT_EQ(s().rain_end, s().clock + 180.0f);
}

TEST_F(Rain, DuskAndBloodRainStopItAndTheirEndDrawsANewWait)
{
    for (const char* switch_name : {"enable_dusk", "enable_blood_rain"}) {
        // The second pass relies on the wait drawn at the end of the first, so this also proves
        // that the rain really comes back.
        run_to(s().next_start);
        ASSERT_TRUE(rain->animations().start_running()) << switch_name;
        town.log.clear();
        town.enable(switch_name, true);
        EXPECT_FALSE(rain->animations().start_running()) << switch_name;
        EXPECT_FALSE(rain->animations().end_renderable());
        EXPECT_EQ(town.log.count("StartRain stopped"), 1u);
        // Both animations are stopped and logged, although only the start was playing.
        EXPECT_EQ(town.log.count("EndRain stopped"), 1u);
        EXPECT_EQ(s().next_start, RainSceneObject::none);
        EXPECT_EQ(s().rain_end, RainSceneObject::none);
        town.custom(switch_name);
        EXPECT_EQ(s().next_start, RainSceneObject::none) << "without \"enable\" nothing changes";
        town.enable(switch_name, false);
        EXPECT_FLOAT_EQ(s().next_start, s().clock + 300.0f) << switch_name;
    }

    // A start that falls due while one is still on is dropped.
    town.enable("enable_dusk", true);
    town.enable("enable_blood_rain", true);
    // The end of the dusk draws a wait although the blood rain is still on; the blood rain is
    // checked only when that start falls due.
    town.enable("enable_dusk", false);
    run_to(s().next_start + 1);
    EXPECT_FALSE(rain->animations().start_running());
    EXPECT_EQ(s().next_start, RainSceneObject::none);
}

TEST_F(Rain, TheLastMapItemsTaskOfTheListDecides)
{
    auto first = boost::make_shared<orvel::kiln_game::sun_vale::MapItemsTaskSceneObject>("set", "first");
    auto last = boost::make_shared<orvel::kiln_game::sun_vale::MapItemsTaskSceneObject>("set", "last");
    run_to(s().next_start);
    ASSERT_TRUE(rain->animations().start_running());
    // The null entry has to be passed over. Both tasks are still incomplete, so the last one holds
    // the rain off.
    town.tasks->tasks = {first, nullptr, last};
    rain->on_update(1.0f);
    EXPECT_TRUE(s().task_hold);
    EXPECT_FALSE(rain->animations().start_running());

    last->set_complete(true);
    // The release happens inside the next update, after the clock has moved, so the new wait
    // counts from clock + 1.
    const float clock = s().clock;
    rain->on_update(1.0f);
    EXPECT_FALSE(s().task_hold) << "the first is running, but the last decides";
    EXPECT_FLOAT_EQ(s().next_start, clock + 1.0f + 300.0f);
}

TEST_F(Rain, AGameSavedDuringTheRainResumesItWithItsTimeAndEnd)
{
    run_to(s().next_start);
    ASSERT_TRUE(rain->animations().start_running());
    // Sets the animation's own time. The ten updates below move the schedule's clock but not this,
    // so 0.6 is what gets saved.
    rain->animations().start_renderable()->update(0.6f);
    const float end = s().rain_end;
    run_to(s().clock + 10);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { rain->write(out); });

    auto loaded = boost::make_shared<RainSceneObject>();
    {
        logic_test::LoadStream load(bytes);
        loaded->read(load.in);
    }
    EXPECT_TRUE(loaded->schedule().restore_start);
    EXPECT_FLOAT_EQ(loaded->schedule().restore_time, 0.6f);
    // Saved again before its first update, it writes the restore it holds,
    // not the start animation it has yet to make.
    EXPECT_EQ(logic_test::saved([&](orvel::io::OStream& out) { loaded->write(out); }), bytes);
    // Taken out first so that the two rains do not share the scene.
    town.walk.scene->remove_object(rain.get());
    town.walk.scene->add_object(loaded);
    EXPECT_FALSE(loaded->animations().start_running());
    // Resuming must not draw a new length: the saved end is 480, while a fresh draw at 310.5 would
    // give 490.5.
    loaded->on_update(0.5f);
    ASSERT_TRUE(loaded->animations().start_running()) << "resumed at the update after readiness";
    EXPECT_FLOAT_EQ(loaded->animations().start_time(), 0.6f);
    EXPECT_FLOAT_EQ(loaded->schedule().rain_end, end) << "the saved end stays";
    EXPECT_FALSE(loaded->schedule().restore_start);
}

TEST(RainBlock, OlderBlocksKeepTheLaterFlagsAndANewerIsRefused)
{
    // A version 0 block written by hand: the first number is the version, the three floats are the
    // clock, next_start and rain_end, and the last float is the animation time. It stops before
    // the three flags that later versions append.
    const std::string v0 = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_float(12.0f);
        out.write_float(40.0f);
        out.write_float(RainSceneObject::none);
        for (int i = 0; i < 5; ++i)
            out.write_bool(false);
        out.write_float(0.0f);
    });
    RainSceneObject read;
    {
        logic_test::LoadStream load(v0);
        read.read(load.in);
    }
    EXPECT_FLOAT_EQ(read.schedule().clock, 12.0f);
    EXPECT_FLOAT_EQ(read.schedule().next_start, 40.0f);
    // These three are not in the old block, so they keep the values of a fresh object.
    EXPECT_FALSE(read.schedule().dusk);
    EXPECT_FALSE(read.schedule().task_hold);
    EXPECT_FALSE(read.schedule().blood_rain);

    const RainSceneObject fresh;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { fresh.write(out); });
    const std::size_t header = logic_test::saved([](orvel::io::OStream&) {}).size();
    // That is 32 bytes: two whole numbers, three times, five flags, the animation time and the
    // three later flags. A field added to the block must change this sum.
    EXPECT_EQ(bytes.size() - header, 4u + 4u + 3u * 4u + 5u + 4u + 3u);
    std::string newer = bytes;
    newer.replace(header, 4, ash_hollow_test::raw32(4));
    logic_test::LoadStream load(newer);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well;
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        read.read(load.in);
        ADD_FAILURE() << "a version 4 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(),
                     "Attempt to load a newer version (4) of io-block IO. The maximum supported loadable version: 3");
    }
}

TEST_F(Rain, ACopyHasItsOwnRecordRegistrationsAndRenderables)
{
    run_to(s().next_start);
    ASSERT_TRUE(rain->animations().start_running());
    // Copied in mid-rain: instead of the original's animation the copy holds a pending restore,
    // which its first update in the scene turns into a start animation of its own.
    auto copy = boost::make_shared<RainSceneObject>(*rain);
    EXPECT_FALSE(copy->animations().start_running()) << "the original's renderable is not shared";
    EXPECT_TRUE(copy->schedule().restore_start);

    // The original leaves and goes; the copy takes its place.
    town.walk.scene->remove_object(rain.get());
    rain.reset();
    town.walk.scene->add_object(copy);
    copy->on_update(1.0f);
    ASSERT_TRUE(copy->animations().start_running());
    town.log.clear();
    town.enable("enable_dusk", true);
    EXPECT_EQ(town.log.count("StartRain stopped"), 1u) << "one handler, the copy's";
    EXPECT_FALSE(copy->animations().start_running());
}

} // namespace
