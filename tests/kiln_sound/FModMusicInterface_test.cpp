// The second music binding: call order on a recording library, the music
// cache, and real playback through the built-in "fmod.dll".

#include "MusicFakes.h"
#include "SoundManagerFixture.h"

#include "kiln/base/PathUtils.h"
#include "kiln/sound/FModMusicInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace sound_test;
using namespace music_test;
using testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// Runs the interface on the recording library, with the music cache redirected into the temporary
// work folder.
class FModRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset_fakes();
        // Must be set before any sampled track loads, because loading writes cache files below
        // this folder.
        Kiln::UseAppDataFolder(work.path().string() + "/");
        music = std::make_unique<Kiln::FModMusicInterface>(fake_window(), library);
    }
    void TearDown() override
    {
        // The interface has to go before reset_fakes, which deletes the samples behind the handles
        // it was given.
        music.reset();
        reset_fakes();
        Kiln::UseAppDataFolder("");
    }
    // Native form of the cache path, usable both for reading the file from disk and as a key of
    // fake_files, since this is the name the library is asked to load.
    std::string cache_of(const std::string& name)
    {
        return platform::native_path(Kiln::FModMusicInterface::MusicCachePath(name).c_str());
    }

    WorkFolder work;
    Kiln::FMOD_INSTANCE library = recording_fmod();
    std::unique_ptr<Kiln::FModMusicInterface> music;
};

TEST_F(FModRecordingTest, SampledTracksPlayOnTheChannelOfTheirId)
{
    fake_files()["tracks/a.ogg"] = FakeSample{};
    // The name is given without its extension; the loader adds ".ogg".
    ASSERT_TRUE(music->LoadSampleMusic(3, "tracks/a", true));
    calls().clear();
    music->PlayMusic(3, 0, false);
    music->StopMusic(3);
    // The track id doubles as the channel number, so track 3 appears as channel 3 in every call.
    EXPECT_THAT(calls(), ElementsAre("FSOUND_PlaySound(3)", "FSOUND_SetLoopMode(3, 2)",
                                     "FSOUND_SetVolume(3, 100)", "FSOUND_StopSound(3)"));
}

TEST_F(FModRecordingTest, TheCacheIsKeyedByTheWholePathAndReadFirst)
{
    // Both files have the same name in different folders, and their fill bytes tell them apart.
    // Ten 16-bit mono frames make 20 bytes.
    fake_files()["one/theme.ogg"] = FakeSample{22050, 0x10 | 0x20, 10, std::vector<char>(20, 'a')};
    fake_files()["two/theme.ogg"] = FakeSample{22050, 0x10 | 0x20, 10, std::vector<char>(20, 'b')};
    ASSERT_TRUE(music->LoadSampleMusic(0, "one/theme", false));
    ASSERT_TRUE(music->LoadSampleMusic(1, "two/theme", false));
    EXPECT_NE(cache_of("one/theme"), cache_of("two/theme"));
    const std::string first = test_files::read_file(cache_of("one/theme"));
    const std::string second = test_files::read_file(cache_of("two/theme"));
    // A cache file is a 44-byte wave header followed by the unchanged samples.
    EXPECT_EQ(first.size(), 44u + 20);
    EXPECT_EQ(first.substr(44), std::string(20, 'a'));
    EXPECT_EQ(second.substr(44), std::string(20, 'b'));

    // With a cache file the ".ogg" is never opened.
    fake_files()[cache_of("one/theme")] = FakeSample{};
    calls().clear();
    ASSERT_TRUE(music->LoadSampleMusic(2, "one/theme", false));
    EXPECT_THAT(calls(), ElementsAre("FSOUND_Sample_Load(" + cache_of("one/theme") + ")"));

    // Names that would leave the cache folder are decoded but not cached.
    EXPECT_EQ(Kiln::FModMusicInterface::MusicCachePath("../x"), "");
    EXPECT_EQ(Kiln::FModMusicInterface::MusicCachePath("/abs/x"), "");
    EXPECT_EQ(Kiln::FModMusicInterface::MusicCachePath("c:\\x"), "");
}

TEST_F(FModRecordingTest, IntroAndLoopJoinWithLoopPointsOverTheLoop)
{
    fake_files()["intro.ogg"] = FakeSample{44100, 0x10 | 0x40, 100, std::vector<char>(400, 'i')};
    fake_files()["loop.ogg"] = FakeSample{44100, 0x10 | 0x40, 50, std::vector<char>(200, 'l')};
    fake_files()["slow.ogg"] = FakeSample{22050, 0x10 | 0x40, 50, std::vector<char>(200, 's')};
    // The two parts differ in sample rate, 22050 against 44100 Hz, so they cannot be joined into
    // one sample.
    EXPECT_FALSE(music->LoadIntroLoopMusic(0, "slow", "loop", true));
    calls().clear();
    ASSERT_TRUE(music->LoadIntroLoopMusic(1, "intro", "loop", true));
    // 100 intro frames plus 50 loop frames give 150. Mode 82 is the parts' 16-bit stereo mode,
    // 0x50, with the loop bit 2 added.
    EXPECT_THAT(calls(), testing::Contains("FSOUND_Sample_Alloc(150, 82, 44100)"));
    // The loop starts where the intro ends, so the intro is heard once and only the second part
    // repeats.
    EXPECT_THAT(calls(), testing::Contains("FSOUND_Sample_SetLoopPoints(100, 150)"));
    // The joined sample is allocated after both parts are loaded, which makes it the last in the
    // list. At four bytes a frame the intro fills its first 400 bytes.
    FakeSample* joined = fake_samples().back();
    EXPECT_EQ(std::string(joined->bytes.begin(), joined->bytes.begin() + 400), std::string(400, 'i'));
    EXPECT_EQ(std::string(joined->bytes.begin() + 400, joined->bytes.end()), std::string(200, 'l'));
}

TEST_F(FModRecordingTest, SongsLoopFadeAndFadeOutAllFadesEveryTrack)
{
    ASSERT_TRUE(music->LoadMusic(0, "a.mod"));
    ASSERT_TRUE(music->LoadMusic(1, "b.mod"));
    calls().clear();
    music->PlayMusic(0, 2, true);
    // Song handles keep counting up across tests, so only the beginnings and ends of the entries
    // can be compared. The start order 2 arrives after FMUSIC_PlaySong, not before it.
    EXPECT_THAT(calls(),
                ElementsAre(testing::StartsWith("FMUSIC_SetMasterVolume("), testing::EndsWith(", 1)"),
                            testing::StartsWith("FMUSIC_PlaySong("), testing::EndsWith(", 2)")));
    music->PlayMusic(1, 0, false);
    music->SetVolume(0.5);
    music->FadeOutAll(true, 0.5);
    calls().clear();
    // Three steps of 0.5 take each song from 1.0 through 0 to below zero, where it stops.
    music->Update();
    music->Update();
    music->Update();
    EXPECT_EQ(music->GetMusicVolume(0), 0.0);
    EXPECT_EQ(music->GetMusicVolume(1), 0.0);
    int stops = 0;
    for (const std::string& call : calls())
        stops += call.rfind("FMUSIC_StopSong", 0) == 0;
    EXPECT_EQ(stops, 2);
}

// Plays through the real library on the virtual clock, with its cache in the work folder. SetUp
// starts the base fixture first and TearDown ends it last, so the interface exists only while the
// audio setup does.
class FModPlaybackTest : public SoundManagerFixture
{
protected:
    void SetUp() override
    {
        SoundManagerFixture::SetUp();
        Kiln::UseAppDataFolder(work.path().string() + "/");
        music = std::make_unique<Kiln::FModMusicInterface>(fake_window());
        music->SetVolume(1.0);
    }
    void TearDown() override
    {
        music.reset();
        Kiln::UseAppDataFolder("");
        SoundManagerFixture::TearDown();
    }
    std::unique_ptr<Kiln::FModMusicInterface> music;
};

TEST_F(FModPlaybackTest, SampledOggAndSongsPlayThroughTheLibrary)
{
    // 11025 frames at 22050 Hz are half a second, or 22050 frames of 44100 Hz output.
    work.write("music/tone.ogg", ogg(1, 22050, sine(0.5, 441, 22050, 11025, 1)));
    ASSERT_TRUE(music->LoadSampleMusic(0, "music/tone", true));
    // The first load also writes the decoded track, keeping its subfolder below "cached".
    EXPECT_TRUE(fs::exists(work.path() / "cached" / "music" / "tone.wav"));
    music->PlayMusic(0, 0, false);
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_NEAR(peak(pull(4410), 0), 0.5, 0.02);
    pull(44100); // looping past the end
    EXPECT_TRUE(music->IsPlaying(0));
    music->PauseMusic(0);
    EXPECT_EQ(peak(pull(441), 0), 0.0);
    music->ResumeMusic(0);
    music->FadeOut(0, true, 0.5);
    for (int i = 0; i < 3; ++i)
        music->Update();
    EXPECT_FALSE(music->IsPlaying(0));

    // From the cache the same samples play.
    ASSERT_TRUE(music->LoadSampleMusic(1, "music/tone", false));
    music->PlayMusic(1, 0, false);
    EXPECT_NEAR(peak(pull(4410), 0), 0.5, 0.02);
    // Together with the 4410 frames above this goes beyond the 22050 the track lasts. Loaded with
    // looping off, it must have ended.
    pull(22050);
    EXPECT_FALSE(music->IsPlaying(1));

    work.write("song.mod", tracker_module(2));
    ASSERT_TRUE(music->LoadMusic(2, "song.mod"));
    music->PlayMusic(2, 1, false);
    EXPECT_TRUE(music->IsPlaying(2));
    EXPECT_GT(peak(pull(22050), 0), 0.05);
    music->StopMusic(2);
    EXPECT_FALSE(music->IsPlaying(2));
}

TEST_F(FModPlaybackTest, TheSoundManagerDecodesMp3ThroughTheLibrary)
{
    Kiln::DSoundManager withLibrary(fake_window(), true);
    // Keeps the decoded copy inside the work folder, where the check below looks for it.
    withLibrary.SetCacheFolder((work.path() / "cached").string());
    work.write("clip.mp3", mp3(2, 44100, sine(0.5, 441, 44100, 44100, 2)));
    ASSERT_TRUE(withLibrary.LoadSoundAt(0, "clip"));
    // The encoder's delay and padding, recorded in the file, are dropped.
    EXPECT_FLOAT_EQ(withLibrary.GetSoundLength(0), 1.0f);
    EXPECT_TRUE(fs::exists(work.path() / "cached" / "clip.wav"));
}

} // namespace
