// The hunger alarm: once a day, only when the time left is below the walk
// to the farthest open food place plus one, its building list read again
// while empty, and its picture holding at 1.3 seconds until time moves.
#include "sun_vale/hero/HeroTown.h"

#include "a3d/A3dWriter.h"
#include "sun_vale/hero/NotEatAlarm.h"
#include "sun_vale/hero/NotEatAlarmRenderable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

TEST(NotEatAlarm, FiresOnceADayAndNotAtEquality)
{
    HeroTown town("", "", "<not-eat-alarm buildings=\"taverna; nowhere\"/>");
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.subject_walker().set_speed(100);
    hero.params.ate_today = false;
    // The taverna is 300 away at speed 100: 3 units, plus 1.
    hero.params.time_units = 6;
    EXPECT_FALSE(town.scene->not_eat_alarm.alarm(2)); // 4 left: equal
    EXPECT_TRUE(town.scene->not_eat_alarm.alarm(2.5f));
    EXPECT_EQ(town.scene->not_eat_alarm_day, 0);
    // Much less time is left now, yet the day has already had its alarm; only "new_day" arms it
    // again.
    EXPECT_FALSE(town.scene->not_eat_alarm.alarm(5));
    town.send("new_day");
    EXPECT_TRUE(town.scene->not_eat_alarm.alarm(5));
    town.send("new_day");
    hero.params.ate_today = true;
    EXPECT_FALSE(town.scene->not_eat_alarm.alarm(5));
    // The refusal above did not use up the day, so the alarm can still fire without another
    // "new_day".
    hero.params.ate_today = false;
    // A closed food place is not walked to: only the margin counts.
    town.buildings["taverna"]->set_enabled(false);
    // With the taverna closed the limit is 0 + 1: one unit left equals it, half a unit is below
    // it.
    EXPECT_FALSE(town.scene->not_eat_alarm.alarm(5)); // 1 left
    EXPECT_TRUE(town.scene->not_eat_alarm.alarm(5.5f));
}

TEST(NotEatAlarm, AnEmptyBuildingListIsReadAgain)
{
    HeroTown town("", "", "<not-eat-alarm buildings=\"\"/>");
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.subject_walker().set_speed(100);
    hero.params.time_units = 3;
    // With no buildings only the margin counts, and 3 - 1 = 2 is not below 1. Once the taverna is
    // listed the limit is 4, so the same call fires.
    EXPECT_FALSE(town.scene->not_eat_alarm.alarm(1));
    EXPECT_TRUE(town.scene->not_eat_alarm.food_buildings().empty());
    orvel::kiln::KilnPropertyHolder("root/scenes/main/not-eat-alarm", "main").write("buildings", "taverna");
    EXPECT_TRUE(town.scene->not_eat_alarm.alarm(1));
    EXPECT_EQ(town.scene->not_eat_alarm.food_buildings(), (std::vector<std::string>{"taverna"}));
}

TEST(NotEatAlarm, TheWalkAlarmStopsTheHeroWhenItFires)
{
    HeroTown town("", "", "<not-eat-alarm buildings=\"taverna\"/>");
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.subject_walker().set_speed(100);
    hero.params.time_units = 4.5f;
    hero.subject_walker().go_to_point("point_3", false);
    // Set once the walk has begun, so that they replace whatever starting it puts there. The
    // countdown is shorter than the step of 0.1, so the check falls due within this one update.
    hero.walk_alarm_active = true;
    hero.walk_alarm_countdown = 0.05f;
    town.update(0.1f);
    EXPECT_EQ(town.count("not_eat_alarm"), 1u);
    EXPECT_FALSE(hero.walk_alarm_active);
    EXPECT_TRUE(hero.subject_walker().is_stopped());
}

void not_eat_alarm_animation()
{
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::two_target_morph(animation, "body", "t.png", 8));
    // Three seconds instead of one.
    for (auto& key : animation.tracks.back().keys)
        key.first *= 3.0f;
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    sun_vale_test::LevelFolder::picture("main", "alarm/t", sun_vale_test::solid(8, 8));
    a3dwriter::write_file(sun_vale_test::LevelFolder::level("main") + "/alarm/Alarm.a3d", bytes.str());
}

TEST(NotEatAlarmRenderable, HoldsAtOnePointThreeSecondsUntilFinishing)
{
    HeroTown town("", "", "<not-eat-alarm position=\"12; 34\"/>", not_eat_alarm_animation);
    // The animation may be registered under either name, so both are tried.
    auto animation = town.resources->animation("alarm");
    if (!animation)
        animation = town.resources->animation("alarm/alarm");
    ASSERT_TRUE(animation);
    sv::NotEatAlarmRenderable alarm("root/scenes/main/not-eat-alarm", "main");
    alarm.set_animation(animation);
    // Together with the longer play time this makes the hold visible: five seconds of updates
    // would otherwise run a three second animation to its end and kill it.
    alarm.set_die_at_end();
    ASSERT_GT(alarm.play_time(), 1.5f);
    for (int i = 0; i < 20; ++i)
        alarm.update(0.25f);
    // The clock may pass the holding time by less than one step, so it stops somewhere from 1.3 up
    // to 1.55.
    EXPECT_GE(alarm.time(), sv::NotEatAlarmRenderable::hold_time);
    EXPECT_LT(alarm.time(), sv::NotEatAlarmRenderable::hold_time + 0.25f);
    EXPECT_FALSE(alarm.is_dead());
    alarm.finishing = true;
    for (int i = 0; i < 20; ++i)
        alarm.update(0.25f);
    EXPECT_TRUE(alarm.is_dead());
}

} // namespace
