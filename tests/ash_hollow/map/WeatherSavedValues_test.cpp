// The weather's saved blocks and designs holding values that would break
// the game: NaN and infinite floats read into range (a NaN clock would stop
// the rain for good, a NaN opacity reach a float-to-int conversion), a flag
// byte other than 0 or 1 refused as a damaged block, fade speeds that are
// not numbers, and a start animation shown again ending the one before and
// its sounds.
#include "ash_hollow/map/BloodDuskSceneObject.h"
#include "ash_hollow/map/BloodRainSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/scene/DuskSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/map/WeatherTown.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "a3d/AnimationSounds.h"
#include "orvel_kiln_sound/Sound.h"
#include "orvel/Exception.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;
using ah::RainSceneObject;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float none = RainSceneObject::none;

// A rain block of version 3 with the given times and all flags off; `flag`
// is the byte of the start-pending flag.
std::string rain_block(float clock, float next_start, float rain_end, float restore_time, char flag = 0)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{3});
        out.write_raw32(std::int32_t{0});
        out.write_float(clock);
        out.write_float(next_start);
        out.write_float(rain_end);
        out.write_raw8(static_cast<std::uint8_t>(flag));
        for (int i = 0; i < 4; ++i)
            out.write_bool(false);
        out.write_float(restore_time);
        for (int i = 0; i < 3; ++i)
            out.write_bool(false);
    });
}

// An opacity block of a dusk (version 2, with the free-walk byte) or a
// blood dusk (version 0).
std::string dusk_block(bool blood, float alpha, char fading_in = 0, char free_walk = 0)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{blood ? 0 : 2});
        out.write_raw32(std::int32_t{0});
        out.write_float(alpha);
        out.write_raw8(static_cast<std::uint8_t>(fading_in));
        out.write_bool(false);
        if (!blood)
            out.write_raw8(static_cast<std::uint8_t>(free_walk));
    });
}

std::string blood_rain_block(float restore_time, char dusk = 0)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_bool(false);
        out.write_bool(false);
        out.write_bool(true);
        out.write_float(restore_time);
        out.write_raw8(static_cast<std::uint8_t>(dusk));
    });
}

template <class Object> void load(Object& object, const std::string& bytes)
{
    logic_test::LoadStream load(bytes);
    object.read(load.in);
    ASSERT_TRUE(load.in.good());
}

// Whether reading the block fails, by the stream or by an exception.
template <class Object> bool refused(const std::string& bytes)
{
    Object object;
    try {
        logic_test::LoadStream load(bytes);
        object.read(load.in);
        return !load.in.good();
    } catch (const orvel::Exception&) {
        return true;
    }
}

TEST(WeatherSavedValues, TheRainsTimesReadIntoTheirRanges)
{
    struct Case
    {
        float stored[4]; // clock, next start, rain end, animation time
        float read[4];
    };
    const Case cases[] = {
        {{nan, nan, nan, nan}, {0, none, 0, 0}},
        {{300, 400, nan, 0.5f}, {300, 400, 300, 0.5f}},
        {{inf, -inf, inf, inf}, {RainSceneObject::max_clock, 0, none, none}},
        {{-inf, inf, -inf, -inf}, {0, none, 0, 0}},
        {{-5, -1, -2, -3}, {0, 0, 0, 0}},
        {{12, 40, none, 0.25f}, {12, 40, none, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored[0] << " " << c.stored[1] << " " << c.stored[2] << " "
                                        << c.stored[3]);
        RainSceneObject rain;
        load(rain, rain_block(c.stored[0], c.stored[1], c.stored[2], c.stored[3]));
        const RainSceneObject::Schedule& s = rain.schedule();
        EXPECT_EQ(s.clock, c.read[0]);
        EXPECT_EQ(s.next_start, c.read[1]);
        EXPECT_EQ(s.rain_end, c.read[2]);
        EXPECT_EQ(s.restore_time, c.read[3]);
    }
    for (const float stored : {nan, -inf, inf, -1.0f}) {
        ah::BloodRainSceneObject blood;
        load(blood, blood_rain_block(stored));
        EXPECT_EQ(blood.state().restore_time, stored == inf ? std::numeric_limits<float>::max() : 0.0f) << stored;
    }
}

TEST(WeatherSavedValues, TheDusksOpacityReadsIntoZeroToOne)
{
    const float stored[] = {nan, inf, -inf, 2.0f, -0.5f, 0.25f};
    const float read[] = {0, 1, 0, 1, 0, 0.25f};
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        ah::DuskSceneObject dusk;
        load(dusk, dusk_block(false, stored[i]));
        EXPECT_EQ(dusk.alpha(), read[i]) << stored[i];
        ah::BloodDuskSceneObject blood;
        load(blood, dusk_block(true, stored[i]));
        EXPECT_EQ(blood.alpha(), read[i]) << stored[i];
    }
}

TEST(WeatherSavedValues, AFlagByteOtherThanZeroOrOneIsADamagedBlock)
{
    for (const char byte : {'\x02', '\x7f', '\xff'}) {
        SCOPED_TRACE(int(static_cast<unsigned char>(byte)));
        EXPECT_TRUE(refused<ah::DuskSceneObject>(dusk_block(false, 0.5f, 0, byte))) << "the free-walk byte";
        EXPECT_TRUE(refused<ah::DuskSceneObject>(dusk_block(false, 0.5f, byte)));
        EXPECT_TRUE(refused<ah::BloodDuskSceneObject>(dusk_block(true, 0.5f, byte)));
        EXPECT_TRUE(refused<RainSceneObject>(rain_block(1, 2, 3, 0, byte)));
        EXPECT_TRUE(refused<ah::BloodRainSceneObject>(blood_rain_block(0, byte)));
    }
    EXPECT_FALSE(refused<ah::DuskSceneObject>(dusk_block(false, 0.5f, 1, 1)));
    EXPECT_FALSE(refused<RainSceneObject>(rain_block(1, 2, 3, 0, 1)));
    EXPECT_FALSE(refused<ah::BloodRainSceneObject>(blood_rain_block(0, 1)));
}

// A loaded NaN clock never reached a start: the rain stopped for good.
TEST(WeatherSavedValues, ARainWithADamagedClockStillStartsAndEnds)
{
    WeatherTown town;
    auto rain = boost::make_shared<RainSceneObject>();
    load(*rain, rain_block(nan, nan, nan, 0));
    town.walk.scene->add_object(rain);
    for (int second = 0; second < 302 && !rain->animations().start_running(); ++second)
        rain->on_update(1.0f);
    ASSERT_TRUE(rain->animations().start_running()) << "after the dry wait of 300 s";
    for (int second = 0; second < 182; ++second)
        rain->on_update(1.0f);
    EXPECT_TRUE(rain->schedule().end_deferred) << "the rain's time is over";
}

// A NaN opacity reached the colour's float-to-int conversion at activation;
// a NaN fade speed from the design does at the first update.
TEST(WeatherSavedValues, ADamagedOpacityOrAFadeSpeedThatIsNoNumberDrawsAtAnEnd)
{
    std::string scene = walk_town_xml();
    const std::string objects = "<objects><population/>";
    scene.replace(scene.find(objects), objects.size(),
                  objects + R"(<blood_dusk alpha_speed="nan"/><dusk alpha_speed="inf"/>)");
    WalkTown town(scene, weather_common_xml(), write_weather_animations);

    auto loaded = boost::make_shared<ah::BloodDuskSceneObject>();
    load(*loaded, dusk_block(true, nan, 1));
    town.scene->add_object(loaded);
    ASSERT_TRUE(loaded->renderable());
    EXPECT_EQ(loaded->renderable()->render().color().mAlpha, 0);
    EXPECT_FALSE(loaded->renderable()->is_visible());
    loaded->on_update(0.1f);
    EXPECT_EQ(loaded->alpha(), 1.0f) << "a fade at no number of a speed ends at once";
    EXPECT_FALSE(loaded->fading_in());
    EXPECT_EQ(loaded->renderable()->render().color().mAlpha, 255);

    auto dusk = boost::make_shared<ah::DuskSceneObject>();
    town.scene->add_object(dusk);
    dusk->enable(true);
    dusk->on_update(0.1f);
    EXPECT_EQ(dusk->alpha(), 1.0f);
    EXPECT_FALSE(dusk->fading_in());
    dusk->enable(false);
    dusk->on_update(0.0f);
    EXPECT_EQ(dusk->alpha(), 0.0f) << "an infinite speed, even over no time";
    EXPECT_FALSE(dusk->fading_out());
}

// Sound calls recorded: each play gets a handle that plays until stopped or
// faded out.
struct PlayingSounds
{
    std::map<int, bool> playing;
    int next = 1;
    PlayingSounds()
    {
        orvel::kiln::a3d::AnimationSounds calls;
        calls.play = [this](int, bool) {
            playing[next] = true;
            return next++;
        };
        calls.stop = [this](int handle) { playing[handle] = false; };
        calls.is_playing = [this](int handle) { return playing[handle]; };
        calls.set_position = [](int, float) {};
        calls.length = [](int) { return 10.0f; };
        calls.fade_in = [](int, double) {};
        calls.fade_out = [this](int handle, bool, double) { playing[handle] = false; };
        orvel::kiln::a3d::set_animation_sounds(calls);
    }
    ~PlayingSounds() { orvel::kiln::a3d::set_animation_sounds({}); }
};

// A blood rain that starts while a dusk is on shows its start again when
// the dusk ends: the first start animation ended then, its looping sound
// stopped with it, it did not stay on the map after the blood rain had gone.
TEST(WeatherSavedValues, AStartShownAgainEndsTheOneBefore)
{
    PlayingSounds sounds;
    WeatherTown town;
    auto blood = boost::make_shared<ah::BloodRainSceneObject>();
    town.walk.scene->add_object(blood);
    blood->on_update(0.1f);
    const auto first = blood->animations().start_renderable();
    ASSERT_TRUE(first);
    ASSERT_TRUE(blood->animations().start_animation());
    auto wind = boost::make_shared<orvel::kiln::a3d::Animation::SoundInfo>();
    wind->name = "wind_loop";
    wind->looping = true;
    wind->sounds.push_back(boost::make_shared<orvel::kiln::Sound>(8));
    blood->animations().start_animation()->sounds.push_back(wind);
    first->render().update(0.05f);
    ASSERT_EQ(first->render().playing_sound_count(), 1u);
    ASSERT_TRUE(sounds.playing[1]);
    town.enable("enable_dusk", false);
    blood->on_update(0.1f);
    const auto second = blood->animations().start_renderable();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->is_dead());
    EXPECT_FALSE(sounds.playing[1]) << "the replaced start's sound ends with it";
    EXPECT_EQ(first->render().playing_sound_count(), 0u);
    EXPECT_FALSE(second->is_dead());

    town.enable("enable_blood_rain", false);
    blood->on_update(0.1f);
    EXPECT_TRUE(second->is_dead());
    for (const orvel::kiln_game::AddRenderableEvent& shown : town.walk.announced)
        if (shown.layer == 2 && shown.renderable != blood->animations().end_renderable())
            EXPECT_TRUE(shown.renderable->is_dead()) << "only the end animation is left";
}

} // namespace
