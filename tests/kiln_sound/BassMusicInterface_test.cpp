// The first music binding: the order of its library calls (a recording
// library) and real playback through the built-in "bass.dll".

#include "MusicFakes.h"
#include "SoundManagerFixture.h"

#include "kiln/sound/BassMusicInterface.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

using namespace sound_test;
using namespace music_test;
using testing::ElementsAre;

namespace {

// Runs the interface against the recording library, without sound. GoogleTest builds a new fixture
// for each test, so recording_bass runs again and handle numbers restart with it.
class BassRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the interface is built: the constructor's own library calls stay in the
        // log, and the first test checks them.
        reset_fakes();
        work.write("Theme.OGG", "ogg bytes");
        work.write("song.it", "module bytes");
        work.write("noext", "module bytes");
        music = std::make_unique<Kiln::BassMusicInterface>(fake_window(), library);
    }
    void TearDown() override
    {
        // The interface goes first, so that whatever it logs while closing is wiped by the reset
        // below and cannot reach the next test.
        music.reset();
        reset_fakes();
    }

    WorkFolder work;
    Kiln::BASS_INSTANCE library = recording_bass(true);
    std::unique_ptr<Kiln::BassMusicInterface> music;
};

TEST_F(BassRecordingTest, StartsTheLibraryAndLoadsByExtension)
{
    // These calls come from the constructor in SetUp.
    EXPECT_THAT(calls(), ElementsAre("BASS_Init(1, 44100, 0)", "BASS_SetConfig(0, 2000)", "BASS_Start()"));
    calls().clear();
    EXPECT_TRUE(music->LoadMusic(0, "Theme.OGG"));
    EXPECT_TRUE(music->LoadMusic(1, "song.it"));
    EXPECT_TRUE(music->LoadMusic(2, "noext"));
    EXPECT_FALSE(music->LoadMusic(3, "missing.ogg"));
    // The extension is matched without regard to case, and a name without one is loaded as a
    // module. The 9 and 12 are the byte lengths of the files written in SetUp. The missing file
    // leaves no entry because no library call is made for it.
    EXPECT_THAT(calls(), ElementsAre("BASS_StreamCreateFile(1, 9, 0)", "BASS_MusicLoad(1, 12, 516)",
                                     "BASS_MusicLoad(1, 12, 516)"));
    EXPECT_EQ(music->GetMusicVolume(0), 0.0);
}

TEST_F(BassRecordingTest, ReloadingAnIdKeepsTheFirstTrackAndFreesTheNewOne)
{
    ASSERT_TRUE(music->LoadMusic(0, "Theme.OGG"));
    calls().clear();
    EXPECT_TRUE(music->LoadMusic(0, "Theme.OGG"));
    EXPECT_TRUE(music->LoadMusic(0, "song.it"));
    // Handles share one counter, so the three loads give 101, 102 and 203. The second and third
    // are freed again although LoadMusic returns true, and the free call matches the kind of the
    // new track, not of the kept one.
    EXPECT_THAT(calls(), ElementsAre("BASS_StreamCreateFile(1, 9, 0)", "BASS_StreamFree(102)",
                                     "BASS_MusicLoad(1, 12, 516)", "BASS_MusicFree(203)"));
    calls().clear();
    music->StopMusic(0);
    // Still the handle of the very first load.
    EXPECT_THAT(calls(), ElementsAre("BASS_ChannelStop(101)"));
}

TEST_F(BassRecordingTest, PlayCallsFollowTheTrackKind)
{
    music->LoadMusic(0, "Theme.OGG");
    music->LoadMusic(1, "song.it");
    calls().clear();
    music->PlayMusic(1, 3, false);
    // A module gets its position before it starts. The start order 3 is combined with bit 31 and
    // sign-extended to 64 bits, which gives ffffffff80000003 in the log.
    EXPECT_THAT(calls(),
                ElementsAre("BASS_ChannelSetAttributes(202, -1, 100, -101)", "BASS_ChannelStop(202)",
                            "BASS_ChannelStop(202)", "BASS_ChannelSetPosition(202, ffffffff80000003)",
                            "BASS_ChannelSetFlags(202, 8204)", "BASS_ChannelPlay(202, 0)"));
    calls().clear();
    music->PlayMusic(0, -1, true);
    music->PlayMusic(0, 0, false);
    music->PlayMusic(0, 4000, false);
    // A stream starts first and is positioned afterwards. Offset -1 plays without the restart
    // argument, 0 restarts, and 4000 restarts and then seeks to hexadecimal fa0. The last argument
    // turns looping off: true gives flags 0, false gives 4.
    EXPECT_THAT(calls(), ElementsAre("BASS_ChannelSetAttributes(101, -1, 100, -101)", "BASS_ChannelStop(101)",
                                     "BASS_ChannelSetFlags(101, 0)", "BASS_ChannelPlay(101, 0)",
                                     "BASS_ChannelSetAttributes(101, -1, 100, -101)", "BASS_ChannelStop(101)",
                                     "BASS_ChannelSetFlags(101, 4)", "BASS_ChannelPlay(101, 1)",
                                     "BASS_ChannelSetAttributes(101, -1, 100, -101)", "BASS_ChannelStop(101)",
                                     "BASS_ChannelSetFlags(101, 4)", "BASS_ChannelPlay(101, 1)",
                                     "BASS_ChannelSetPosition(101, fa0)"));
    // The answer comes from the fake's state map: playing is 1, paused is 3, and only
    // BASS_ChannelPlay sets 1 again, so resuming has to go through it.
    EXPECT_TRUE(music->IsPlaying(0));
    music->PauseAllMusic();
    EXPECT_FALSE(music->IsPlaying(0));
    music->ResumeAllMusic();
    EXPECT_TRUE(music->IsPlaying(0));
}

TEST_F(BassRecordingTest, FadesRiseToTheMaximumAndStopBelowZero)
{
    music->LoadMusic(0, "Theme.OGG");
    music->LoadMusic(1, "song.it");
    music->FadeIn(0, -1, 0.25, false);
    EXPECT_EQ(music->GetMusicVolume(0), 0.0);
    // Four steps of 0.25 reach 1.0 exactly; the fifth update below must not go beyond it.
    for (int i = 0; i < 4; ++i)
        music->Update();
    EXPECT_DOUBLE_EQ(music->GetMusicVolume(0), 1.0);
    music->Update();
    EXPECT_DOUBLE_EQ(music->GetMusicVolume(0), 1.0);

    // Lowering the maximum also pulls down a volume that is already above it.
    music->SetSongMaxVolume(0, 0.5);
    EXPECT_DOUBLE_EQ(music->GetMusicVolume(0), 0.5);

    music->PlayMusic(1, 0, false);
    calls().clear();
    music->FadeOutAll(true, 0.3);
    // Track 0 starts at 0.5 and passes zero on the second update. Track 1 starts at 1.0 and goes
    // 0.7, 0.4, 0.1, then below zero, so it needs all four.
    for (int i = 0; i < 4; ++i)
        music->Update();
    EXPECT_EQ(music->GetMusicVolume(0), 0.0);
    EXPECT_EQ(music->GetMusicVolume(1), 0.0);
    EXPECT_FALSE(music->IsPlaying(0));
    EXPECT_FALSE(music->IsPlaying(1));
    EXPECT_THAT(calls(), testing::Contains("BASS_ChannelStop(101)"));
    EXPECT_THAT(calls(), testing::Contains("BASS_ChannelStop(202)"));
}

TEST_F(BassRecordingTest, MasterVolumeGoesToBothGlobalVolumes)
{
    calls().clear();
    music->SetVolume(0.5);
    EXPECT_THAT(calls(), ElementsAre("BASS_SetConfig(6, 50)", "BASS_SetConfig(5, 50)"));
    // This also restarts the handle counter shared by both recording libraries, which is why the
    // module loaded further down gets 201.
    Kiln::BASS_INSTANCE older = recording_bass(false);
    Kiln::BassMusicInterface oldMusic(fake_window(), older);
    calls().clear();
    oldMusic.SetVolume(0.5);
    // Without BASS_SetConfig the older call is used, on another scale: the same 0.5 arrives as 20
    // instead of 50.
    EXPECT_THAT(calls(), ElementsAre("BASS_SetGlobalVolumes(20, 20, 20)"));
    music->LoadMusic(4, "song.it");
    calls().clear();
    music->SetSongAttribute(4, 0.5);
    // No track has id 5, so this call must leave nothing in the log.
    music->SetSongAttribute(5, 0.5);
    EXPECT_THAT(calls(), ElementsAre("BASS_MusicSetAttribute(201, 0, 50)"));
}

// Real playback through the built-in library, on the mixer's virtual clock.
class BassPlaybackTest : public SoundManagerFixture
{
protected:
    // The base fixture has to be up before the interface opens the library; TearDown undoes this
    // in reverse. A failed ASSERT here keeps the test body from running. Full volume lets the
    // tests compare peaks with the amplitude of the source directly.
    void SetUp() override
    {
        SoundManagerFixture::SetUp();
        music = std::make_unique<Kiln::BassMusicInterface>(fake_window());
        ASSERT_TRUE(music->HasLibrary());
        music->SetVolume(1.0);
    }
    void TearDown() override
    {
        music.reset();
        SoundManagerFixture::TearDown();
    }
    std::unique_ptr<Kiln::BassMusicInterface> music;
};

TEST_F(BassPlaybackTest, StreamsPlayPauseFadeAndLoop)
{
    // 22050 frames at 44100 Hz, half a second, with an amplitude of 0.5.
    work.write("tone.ogg", ogg(2, 44100, sine(0.5, 441, 44100, 22050, 2)));
    ASSERT_TRUE(music->LoadMusic(0, "tone.ogg"));
    music->PlayMusic(0, 0, false);
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_NEAR(peak(pull(4410), 0), 0.5, 0.02);
    music->SetVolume(0.5);
    // Changing the master volume reaches a track that is already playing: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(peak(pull(4410), 1), 0.25, 0.02);
    music->PauseMusic(0);
    EXPECT_FALSE(music->IsPlaying(0));
    EXPECT_EQ(peak(pull(4410), 0), 0.0);
    music->ResumeMusic(0);
    // Looping: still playing well past the half-second track.
    pull(44100);
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_GT(peak(pull(4410), 0), 0.2);
    // From 1.0 the updates give 0.5, 0 and then a value below zero, which stops the track.
    music->FadeOut(0, true, 0.5);
    music->Update();
    music->Update();
    music->Update();
    EXPECT_FALSE(music->IsPlaying(0));
    EXPECT_EQ(peak(pull(4410), 0), 0.0);

    // Once through without looping: the stream ends by itself.
    music->PlayMusic(0, 0, true);
    // The track's full length plus a small margin, so that the end has certainly been passed.
    pull(22050 + 100);
    EXPECT_FALSE(music->IsPlaying(0));
}

TEST_F(BassPlaybackTest, Mp3AndWavStreamsAndTrackerModulesPlay)
{
    work.write("a.mp3", mp3(2, 44100, sine(0.5, 441, 44100, 44100, 2)));
    work.write("b.wav", wav(1, 22050, sine(0.5, 441, 22050, 22050, 1)));
    work.write("c.mod", tracker_module(2));
    int id = 0;
    for (const char* name : {"a.mp3", "b.wav", "c.mod"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(music->LoadMusic(id, name));
        music->PlayMusic(id, 0, true);
        EXPECT_TRUE(music->IsPlaying(id));
        EXPECT_GT(peak(pull(22050), 0), 0.05);
        music->StopMusic(id);
        EXPECT_FALSE(music->IsPlaying(id));
        // Silence after each stop also proves that the next format's peak is its own sound and not
        // a leftover.
        EXPECT_EQ(peak(pull(441), 0), 0.0);
        ++id;
    }
    // The right first four bytes are not enough: the load itself has to report the failure, not a
    // later play.
    work.write("broken.ogg", "OggS but nothing more");
    EXPECT_FALSE(music->LoadMusic(9, "broken.ogg"));
    work.write("broken.xm", "not a module");
    EXPECT_FALSE(music->LoadMusic(9, "broken.xm"));
}

TEST(BassWithoutLibrary, IsSilent)
{
    Kiln::BASS_INSTANCE empty;
    // A library that cannot be found is reported by the return value.
    EXPECT_FALSE(empty.Load("no-such-library.dll"));
}

} // namespace
