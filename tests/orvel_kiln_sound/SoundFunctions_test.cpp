/*
 * Checks the sound and music functions against a real sound manager and a fake music interface,
 * both owned by a test application object. A path is reduced to a name without its extension, a
 * load turns that name into a slot id and adds a use, and a play turns the id into a handle for
 * one instance. A slot is freed only when its uses are given back and no instance of it is left.
 * Because handles and use counts outlive a single test, the fixture clears both before it drops
 * the manager.
 */
#include "kiln_sound/SoundManagerFixture.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/sound/DSoundManager.h"
#include "orvel_kiln_sound/ResourceSound.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace sound_test;
namespace sound = orvel::kiln::sound;
namespace fs = std::filesystem;

namespace {

class TestApp : public Kiln::KilnAppBase
{
};

// Loads succeed for names the test lists; every call is counted.
class FakeMusic : public Kiln::MusicInterface
{
public:
    bool LoadMusic(int id, const std::string& name) override
    {
        // Recorded before the result is known, so the id offered to a failed load shows up in the
        // list too.
        loads.push_back(id);
        return name != "missing.ogg";
    }
    void PlayMusic(int id, int offset, bool noLoop) override { played.push_back({id, offset, noLoop}); }
    void SetSongVolume(int, double volume) override { volumes.push_back(volume); }
    std::vector<int> loads;
    std::vector<std::tuple<int, int, bool>> played;
    std::vector<double> volumes;
};

class SoundFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sound time then moves on when a test pulls frames, so a test can play a sound to its end
        // without waiting.
        platform::audio::use_virtual_clock(true);
        app = std::make_unique<TestApp>();
        auto manager = std::make_unique<Kiln::DSoundManager>(fake_window(), false);
        manager->SetCacheFolder((work.path() / "cached").string());
        // Kept as a plain pointer because ownership moves to the application on the next line; it
        // is valid until TearDown resets the manager.
        sounds = manager.get();
        app->mSoundManager = std::move(manager);
        app->mMusicInterface = std::make_unique<FakeMusic>();
        // The click has 441 samples at 22050 per second, which is 0.02 seconds. The long sound has
        // 22050, a full second, so it is still playing when a test looks at it.
        work.write("sfx/click.wav", wav(1, 22050, sine(0.5, 441, 22050, 441, 1)));
        work.write("sfx/long.wav", wav(1, 22050, sine(0.5, 441, 22050, 22050, 1)));
    }
    // Playing instances have to be stopped before the uses are given back, since a sound released
    // while it plays keeps its slot. The inner loop ends once the slot has no name and gives back
    // at most 8 uses per slot, so a test must not leave more than that.
    void TearDown() override
    {
        // The play handles live as long as the process, their instances only
        // as long as this manager: stop what a test left playing.
        for (int handle = 1; handle < 1000; ++handle)
            sound::stop_sound(handle);
        // The use counts live as long as the process: give back every use.
        for (int id = 0; id < Kiln::DSoundManager::kMaxSounds; ++id)
            for (int i = 0; i < 8 && !sounds->GetSoundName(id).empty(); ++i)
                sound::release_sound(id);
        app->mSoundManager.reset();
        app.reset();
    }

    WorkFolder work;
    std::unique_ptr<TestApp> app;
    Kiln::DSoundManager* sounds = nullptr;
};

TEST(SoundPaths, SplitAndNormalise)
{
    // Only the last separator becomes a backslash, so "a/b/c.ogg" keeps its first slash. A dot
    // counts as the start of an extension only after the last separator: "a\b.c\d" stays whole,
    // and "x/.wav" leaves an empty name behind its folder.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.ogg", "a/b\\c"}, {"a\\b.c\\d", "a\\b.c\\d"}, {"name.wav", "name"},
        {"name", "name"},        {"x/.wav", "x\\"},
    };
    for (auto [path, expected] : cases)
        EXPECT_EQ(sound::path_without_extension(path), expected) << path;
    std::string path = "a/b\\c/d";
    sound::normalise_path(path);
    EXPECT_EQ(path, "a\\b\\c\\d");
}

TEST_F(SoundFunctionsTest, LoadsAreCountedAndSlashesDoNotMatter)
{
    const int id = sound::load_source("sfx/click.wav", false);
    ASSERT_GE(id, 0);
    // The extension is dropped and slashes are made alike before the lookup, so this finds the
    // slot of click.wav and adds a second use. It takes two releases to free it.
    EXPECT_EQ(sound::load_source("sfx\\click.ogg", false), id);
    sound::release_sound(id);
    EXPECT_EQ(sounds->GetSoundName(id), "sfx\\click");
    sound::release_sound(id);
    EXPECT_EQ(sounds->GetSoundName(id), "");

    const int other = sound::load_source("sfx/long", false);
    ASSERT_GE(other, 0);
    sound::release_sound(other + 100); // never loaded: released at once, no harm
    sound::release_sound(-1);
    sound::release_sound(other);
    EXPECT_EQ(sounds->GetNumSounds(), 0);
}

TEST_F(SoundFunctionsTest, FailedPathsAreRememberedUnlessAPlaceholderIsAsked)
{
    // The failure is remembered under the normalised name, so the file written next is still not
    // found with either slash. Passing true skips that memory and loads the real file.
    EXPECT_EQ(sound::load_source("sfx/new.wav", false), -1);
    work.write("sfx/new.wav", wav(1, 22050, sine(0.5, 441, 22050, 441, 1)));
    EXPECT_EQ(sound::load_source("sfx\\new.wav", false), -1);
    EXPECT_GE(sound::load_source("sfx/new.wav", true), 0);

    // A missing file with the flag: a silent placeholder is written into the
    // cache, not beside the data, and loaded.
    const int id = sound::load_source("sfx/missing.ogg", true);
    ASSERT_GE(id, 0);
    EXPECT_FALSE(fs::exists(work.path() / "sfx" / "missing.wav"));
    const std::string placeholder = test_files::read_file(work.path() / "cached" / "sfx" / "missing.wav");
    // The data chunk starts at byte 38: 4 bytes of tag, 4 of length and 4 of silent samples make
    // 50. The length 4 is stored low byte first, and the expected string needs its explicit size 8
    // because it holds zero bytes.
    ASSERT_EQ(placeholder.size(), 50u);
    EXPECT_EQ(placeholder.substr(0, 4), "RIFF");
    EXPECT_EQ(placeholder.substr(38, 4), "data");
    EXPECT_EQ(placeholder.substr(42), std::string("\x04\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(sounds->GetSoundByteLength(id), 4u);
}

TEST_F(SoundFunctionsTest, PlaceholdersStayInsideTheDataFolder)
{
    // Built from the work folder's own name, so that the file looked for in the parent folder can
    // hardly be there for another reason.
    const std::string outside = "../" + work.path().filename().string() + "_escape";
    sound::write_placeholder_wav(outside + ".ogg");
    EXPECT_FALSE(fs::exists(work.path().parent_path() / (work.path().filename().string() + "_escape.wav")));
    sound::write_placeholder_wav((work.path() / "abs.ogg").string());
    EXPECT_FALSE(fs::exists(work.path() / "abs.wav"));
    EXPECT_FALSE(fs::exists(work.path() / "cached" / "abs.wav"));
    EXPECT_EQ(sound::load_source("c:\\x\\y.ogg", true), -1);

    // An existing file is never replaced.
    work.write("keep.wav", "mine");
    sound::write_placeholder_wav("keep.ogg");
    EXPECT_EQ(test_files::read_file(work.path() / "keep.wav"), "mine");
    EXPECT_FALSE(fs::exists(work.path() / "cached" / "keep.wav"));
    work.write("cached/kept.wav", "cached");
    sound::write_placeholder_wav("kept.ogg");
    EXPECT_EQ(test_files::read_file(work.path() / "cached" / "kept.wav"), "cached");
}

TEST_F(SoundFunctionsTest, PlayHandlesStartAtOneAndOneShotsStayUntilTheNextPlay)
{
    const int click = sound::load_source("sfx/click", false);
    const int first = sound::play_sound(click, false);
    // The handles are checked as the literal numbers 1, 2 and 3: a number is not used again after
    // its sound ends or is stopped, and a play that fails answers 0 without taking one.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(sound::play_sound(-1, false), 0);
    EXPECT_TRUE(sound::is_sound_playing(first));
    EXPECT_FLOAT_EQ(sound::sound_length(first), 0.02f);
    sound::set_sound_volume(first, 50);
    EXPECT_DOUBLE_EQ(sound::sound_volume(first), 0.5);
    // Two samples per frame; 4410 frames outlast the 0.02-second click.
    std::vector<int16_t> out(2 * 4410);
    platform::audio::pull(out.data(), 4410);
    EXPECT_FALSE(sound::is_sound_playing(first));
    // Still known (length answers) until the next play purges it.
    EXPECT_FLOAT_EQ(sound::sound_length(first), 0.02f);
    const int second = sound::play_sound(sound::load_source("sfx/long", false), true);
    EXPECT_EQ(second, 2);
    // An unknown handle answers zero instead of failing, which is how the purge shows.
    EXPECT_EQ(sound::sound_length(first), 0.0f);
    sound::fade_out_sound(second, true, 0.5);
    sounds->Update();
    sounds->Update();
    sounds->Update();
    EXPECT_FALSE(sound::is_sound_playing(second));
    sound::stop_sound(second);
    EXPECT_EQ(sound::sound_volume(second), 0.0);
    EXPECT_EQ(sound::play_sound_file("sfx/none", false, false), 0);
    EXPECT_EQ(sound::play_sound_file("sfx/click.wav", false, false), 3);
}

// A sound given back while an instance of it plays stays loaded until that
// instance has gone: its slot never passes to another file under it.
TEST_F(SoundFunctionsTest, ASoundReleasedWhileItPlaysStaysUntilItsLastInstanceGoes)
{
    const int id = sound::load_source("sfx/long", false);
    const int handle = sound::play_sound(id, false);
    ASSERT_TRUE(sound::is_sound_playing(handle));
    sound::release_sound(id);
    EXPECT_EQ(sounds->GetSoundName(id), "sfx\\long") << "kept while it plays";
    const int other = sound::load_source("sfx/click", false);
    EXPECT_NE(other, id);
    EXPECT_TRUE(sound::is_sound_playing(handle));
    sound::stop_sound(handle);
    EXPECT_EQ(sounds->GetSoundName(id), "") << "released with its last instance";

    // One that plays to its end goes when the next play finds it finished.
    const int short_one = sound::play_sound(other, false);
    sound::release_sound(other);
    EXPECT_EQ(sounds->GetSoundName(other), "sfx\\click");
    std::vector<int16_t> out(2 * 4410);
    platform::audio::pull(out.data(), 4410);
    EXPECT_FALSE(sound::is_sound_playing(short_one));
    const int again = sound::load_source("sfx/long", false);
    const int played = sound::play_sound(again, false);
    // Reaching the end does not free the slot by itself; the sweep made by the next play does,
    // unlike stop_sound above, which frees it at once.
    EXPECT_EQ(sounds->GetSoundName(other), "");

    // Taken back into use while it waits: the instance's end keeps it.
    sound::release_sound(again);
    // Loading again while the release is pending returns the same slot and gives it a use, so
    // stopping the instance no longer frees it. The last release then does so at once, as nothing
    // is playing.
    EXPECT_EQ(sound::load_source("sfx/long", false), again);
    sound::stop_sound(played);
    EXPECT_EQ(sounds->GetSoundName(again), "sfx\\long");
    sound::release_sound(again);
    EXPECT_EQ(sounds->GetSoundName(again), "");
}

TEST_F(SoundFunctionsTest, MusicIdsCountSuccessfulLoads)
{
    auto& music = static_cast<FakeMusic&>(*app->mMusicInterface);
    EXPECT_EQ(sound::load_music("a.ogg"), 0);
    EXPECT_EQ(sound::load_music("missing.ogg"), -1);
    EXPECT_EQ(sound::load_music("b.mod"), 1);
    // The failed load does not use up its id: 1 is offered for missing.ogg and again for b.mod.
    EXPECT_EQ(music.loads, (std::vector<int>{0, 1, 1}));
    sound::play_music(1, -1, true);
    sound::set_music_volume(1, 25);
    EXPECT_EQ(music.played.size(), 1u);
    EXPECT_EQ(std::get<1>(music.played[0]), -1);
    EXPECT_EQ(music.volumes, (std::vector<double>{0.25}));
    // Destroys the object that music refers to, so checks on it have to come before this line.
    // Without an interface loads answer -1 and plays do nothing.
    app->mMusicInterface.reset();
    EXPECT_EQ(sound::load_music("c.ogg"), -1);
    sound::play_music(0, 0, false);
    EXPECT_FALSE(sound::is_music_playing(0));
}

TEST_F(SoundFunctionsTest, SoundResourcesShareTheLoadedSound)
{
    app->mResourceManager = std::make_unique<orvel::resources::ResourceManager>();
    app->mResourceManager->register_loader(
        orvel::kiln::sound_resource_kind(),
        boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));
    EXPECT_EQ(orvel::kiln::sound_resource_kind(), "orvel::kiln::sound");

    boost::shared_ptr<orvel::kiln::Sound> a = orvel::kiln::get_sound_resource("sfx/click", false);
    boost::shared_ptr<orvel::kiln::Sound> b = orvel::kiln::get_sound_resource("sfx/click", false);
    ASSERT_GE(a->id, 0);
    EXPECT_EQ(a->id, b->id);
    const int id = a->id;
    a.reset();
    EXPECT_EQ(sounds->GetSoundName(id), "sfx\\click");
    b.reset();
    EXPECT_EQ(sounds->GetSoundName(id), "");

    orvel::kiln::ResourceSound resource("sfx/long", "");
    EXPECT_FALSE(resource.is_empty());
    // 22050 samples of 2 bytes each.
    EXPECT_EQ(resource.memory_size(), 44100u);
    // The resource's own pointer does not count as use; a copy held elsewhere does.
    EXPECT_FALSE(resource.in_use());
    boost::shared_ptr<orvel::kiln::Sound> kept = resource.sound;
    EXPECT_TRUE(resource.in_use());

    orvel::kiln::ResourceSound missing("sfx/nothing", "");
    EXPECT_TRUE(missing.is_empty());
    EXPECT_EQ(missing.memory_size(), 0u);
    // A failed load still gives an object, with id -1, so the result can be read without a null
    // check.
    EXPECT_EQ(orvel::kiln::get_sound_resource("sfx/nothing", false)->id, -1);
    EXPECT_FALSE(fs::exists(work.path() / "sfx" / "nothing.wav"));
    // With the flag the placeholder goes into the cache, yet this call still answers -1.
    EXPECT_EQ(orvel::kiln::get_sound_resource("sfx/gone", true)->id, -1);
    EXPECT_TRUE(fs::exists(work.path() / "cached" / "sfx" / "gone.wav"));
    EXPECT_FALSE(fs::exists(work.path() / "sfx" / "gone.wav"));
}

} // namespace
