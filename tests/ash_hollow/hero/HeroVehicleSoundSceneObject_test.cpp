// The hero's vehicle sound over the sound manager on the mixer's virtual
// clock: it starts with the hero's walk, fading in, and fades out when he
// stops, when the object is deactivated and when it goes; copies start
// silent; the saved block.
#include "ash_hollow/hero/HeroVehicleSoundSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "kiln_sound/SoundManagerFixture.h"
#include "sun_vale/hero/HeroTown.h"

#include "kiln/sound/DSoundManager.h"
#include "orvel/Exception.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::ash_hollow::HeroVehicleSoundSceneObject;
namespace sound = orvel::kiln::sound;
namespace fs = std::filesystem;

class VehicleSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::audio::use_virtual_clock(true);
        auto manager = std::make_unique<Kiln::DSoundManager>(sound_test::fake_window(), false);
        manager->SetCacheFolder((fs::current_path() / "cached").string());
        sounds = manager.get();
        town.level.app.mSoundManager = std::move(manager);
        test_files::write_file(sun_vale_test::LevelFolder::level("main") + "/sounds/vehicle_default.wav",
                               sound_test::wav(1, 22050, sound_test::sine(0.5, 441, 22050, 22050, 1)));
        town.scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::VehiclesSceneObject>());
        town.scene->add_object(object);
    }
    void TearDown() override
    {
        if (object)
            town.scene->remove_object(object.get());
        object.reset();
        // The engine's table of playing sounds outlives the manager: every
        // sound of this test goes from it (handles are small counters).
        for (int handle = 1; handle < 4096; ++handle)
            sound::stop_sound(handle);
        for (int id = 0; id < Kiln::DSoundManager::kMaxSounds; ++id)
            for (int i = 0; i < 8 && !sounds->GetSoundName(id).empty(); ++i)
                sound::release_sound(id);
        town.level.app.mSoundManager.reset();
    }
    void walk() { town.hero->subject_walker().go_to_point("point_3", false); }
    void stand() { town.hero->subject_walker().go_to_point("point_1", true); }
    // The mixer's fades advance with the manager's updates.
    void mix(int updates)
    {
        for (int i = 0; i < updates; ++i)
            sounds->Update();
    }
    // In the sound cache, never beside the level's own sounds.
    bool placeholder(const std::string& name) const
    {
        const std::string file = sun_vale_test::LevelFolder::level("main") + "/sounds/" + name + ".wav";
        return fs::exists(fs::path("cached") / file) && !fs::exists(file);
    }

    sun_vale_test::HeroTown town{
        "", "", R"(<vehicles groups="road"><road vehicles="bike"><bike speed="50"/></road></vehicles>)"};
    Kiln::DSoundManager* sounds = nullptr;
    boost::shared_ptr<HeroVehicleSoundSceneObject> object = boost::make_shared<HeroVehicleSoundSceneObject>();
};

TEST_F(VehicleSound, TheSoundStartsWithTheWalkFadingInAndFadesOutWhenHeStops)
{
    object->on_update(0.1f);
    EXPECT_EQ(object->sound(), -1) << "standing";

    walk();
    object->on_update(0.1f);
    const int handle = object->sound();
    ASSERT_GT(handle, 0) << "vehicle_default, the hero rides nothing";
    EXPECT_TRUE(sound::is_sound_playing(handle));
    EXPECT_LT(sound::sound_volume(handle), 0.05) << "from silence";
    mix(10);
    const double louder = sound::sound_volume(handle);
    EXPECT_GT(louder, 0.0);
    mix(10);
    EXPECT_GT(sound::sound_volume(handle), louder);

    // Stopping and starting between two updates changes nothing.
    stand();
    walk();
    object->on_update(0.1f);
    EXPECT_EQ(object->sound(), handle);

    stand();
    object->on_update(0.1f);
    EXPECT_EQ(object->sound(), -1);
    mix(60);
    EXPECT_FALSE(sound::is_sound_playing(handle)) << "faded out and stopped";
}

// A sound file that is missing is made as a silent placeholder when it is
// played: the placeholder tells which name was asked for.
TEST_F(VehicleSound, TheVehicleRiddenAtTheStartNamesTheSound)
{
    town.hero->set_vehicle("road", "bike");
    ASSERT_EQ(town.hero->current_vehicle(), "bike");
    EXPECT_FALSE(placeholder("vehicle_bike"));
    walk();
    object->on_update(0.1f);
    EXPECT_NE(object->sound(), -1);
    EXPECT_TRUE(placeholder("vehicle_bike"));
}

TEST_F(VehicleSound, DeactivatingWhileHeWalksFadesTheLoopOut)
{
    walk();
    object->on_update(0.1f);
    const int handle = object->sound();
    ASSERT_TRUE(sound::is_sound_playing(handle));
    object->deactivate();
    EXPECT_EQ(object->sound(), -1);
    mix(60);
    EXPECT_FALSE(sound::is_sound_playing(handle));

    // Active again, a hero who is walking gets his sound at the next update.
    object->activate();
    object->on_update(0.1f);
    EXPECT_TRUE(sound::is_sound_playing(object->sound()));
}

TEST_F(VehicleSound, DestroyingTheObjectFadesItOutAndACopyStartsSilent)
{
    walk();
    object->on_update(0.1f);
    const int handle = object->sound();
    {
        HeroVehicleSoundSceneObject copy(*object);
        EXPECT_EQ(copy.sound(), -1);
        EXPECT_TRUE(copy.hero_stopped());
    }
    mix(60);
    EXPECT_TRUE(sound::is_sound_playing(handle)) << "the copy's end leaves the original's sound";

    town.scene->remove_object(object.get());
    object.reset();
    mix(60);
    EXPECT_FALSE(sound::is_sound_playing(handle));
}

TEST(VehicleSoundBlock, VersionOneWithAReservedWordAndANewerIsRefused)
{
    const HeroVehicleSoundSceneObject object;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { object.write(out); });
    EXPECT_EQ(bytes.substr(bytes.size() - 8), ash_hollow_test::raw32(1) + ash_hollow_test::raw32(0));
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{2});
        out.write_raw32(std::int32_t{0});
    });
    logic_test::LoadStream load(newer);
    HeroVehicleSoundSceneObject read;
    try {
        read.read(load.in);
        ADD_FAILURE() << "a version 2 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(), "Attempt to load a newer version (2) of io-block HeroVehicleSoundSceneObject_IO. "
                                   "The maximum supported loadable version: 1");
    }
}

} // namespace
