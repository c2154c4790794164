// The ambience's audio units over the engine's sound functions: the fade
// table of a plain sound, the once-only loop, replays that never pile up
// instances, and music played once through the music interface.
#include "ash_hollow/sound/AmbientAudioTestSupport.h"

#include "ash_hollow/sound/MusicAmbient.h"
#include "ash_hollow/sound/SoundAmbient.h"

#include <cmath>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sound = orvel::kiln::sound;
using ambient_test::AmbientAudioTest;
using State = ah::SoundAmbient::State;

int percent_of(int handle)
{
    return int(std::lround(sound::sound_volume(handle) * 100));
}

} // namespace

TEST(AmbientVolumes, WholePercentsClampedAndRounded)
{
    // 0.995 is 99.5 percent and rounds up to 100, where cutting off would give 99. The values 1.7
    // and -0.2 lie outside the range and end at its limits.
    const std::pair<float, int> cases[] = {{0.333f, 33}, {0.995f, 100}, {1.7f, 100}, {-0.2f, 0}, {0.5f, 50}};
    for (const auto& [volume, percent] : cases)
        EXPECT_EQ(ah::volume_percent(volume), percent) << volume;
}

TEST_F(AmbientAudioTest, AFourSecondSoundFadesInAndOutWithinItsLength)
{
    ah::SoundAmbient unit;
    unit.load("data/sounds/four.wav");
    ASSERT_TRUE(unit.play());
    const int handle = unit.handle();
    // The sound starts silent and update() raises it: with a half-second fade, a step of 0.1 adds
    // 0.1 / 0.5, or 20 percent, so five steps reach 100.
    EXPECT_EQ(percent_of(handle), 0);
    std::vector<int> fade_in;
    for (int i = 0; i < 5; ++i) {
        unit.update(0.1f);
        fade_in.push_back(percent_of(handle));
    }
    EXPECT_EQ(fade_in, (std::vector<int>{20, 40, 60, 80, 100}));
    EXPECT_EQ(unit.state(), State::playing);

    // The fade-out starts when the time played and the half second of the
    // fade-in reach the length, and ends with the sound.
    int updates = 5;
    // The bound of 100 updates ends the loop with a failed check, instead of hanging, if the
    // fade-out does not begin.
    while (unit.state() == State::playing && updates < 100) {
        unit.update(0.1f);
        ++updates;
    }
    // Four seconds less the half second of fading gives 3.5, reached around the 35th update; the
    // tolerance allows for one step either way.
    EXPECT_NEAR(updates * 0.1, 3.5, 0.11);
    // The update that switches to fading out also takes the first step down, so the list begins at
    // 80 and not at 100.
    std::vector<int> fade_out{percent_of(handle)};
    for (int i = 0; i < 4; ++i) {
        unit.update(0.1f);
        // The fourth update brings the volume to zero and stops the sound, so its handle is not
        // read for a volume any more.
        if (unit.state() != State::stopped)
            fade_out.push_back(percent_of(handle));
    }
    EXPECT_EQ(fade_out, (std::vector<int>{80, 60, 40, 20}));
    EXPECT_EQ(unit.state(), State::stopped);
    EXPECT_FALSE(unit.is_playing());
    unit.unload();
}

TEST_F(AmbientAudioTest, APlainSoundReplayedStopsItsEarlierInstanceAndEndsByItself)
{
    ah::SoundAmbient unit;
    unit.load("data/sounds/one.wav");
    ASSERT_TRUE(unit.play());
    // The first handle is kept, because after the second play() the unit knows just the new one
    // and the old instance could not be asked about through it.
    const int first = unit.handle();
    ASSERT_TRUE(unit.play());
    EXPECT_NE(unit.handle(), first);
    EXPECT_FALSE(sound::is_sound_playing(first)) << "the earlier instance would play for ever";
    EXPECT_TRUE(unit.is_playing());
    // No unit.update() runs here, so the end comes from the sound itself running out and not from
    // the unit's fade.
    pull(44100 + 4410); // a little more than the second
    EXPECT_FALSE(unit.is_playing()) << "a plain sound plays once";
    unit.unload();
}

TEST_F(AmbientAudioTest, ALoopStartsOnceAndFadesOutWhenTold)
{
    ah::SoundAmbientLoop unit;
    unit.load("data/sounds/one.wav");
    ASSERT_TRUE(unit.play());
    const int handle = unit.handle();
    // On a loop that already plays, play() reports success and keeps the handle, unlike a plain
    // sound, which gets a new instance.
    EXPECT_TRUE(unit.play());
    EXPECT_EQ(unit.handle(), handle);
    pull(44100 * 3);
    EXPECT_TRUE(unit.is_playing()) << "it loops";
    // A quarter of a second is half of the fade-in, hence 50 percent. The fade-out that follows
    // goes on from there: 50 less 20 is 30, and the next 0.2 seconds would take off 40, which ends
    // in a stop.
    unit.update(0.25f);
    EXPECT_EQ(percent_of(handle), 50);
    unit.fade_out();
    unit.update(0.1f);
    EXPECT_EQ(percent_of(handle), 30);
    unit.update(0.2f);
    EXPECT_EQ(unit.state(), State::stopped);
    EXPECT_FALSE(unit.is_playing());
    unit.unload();
}

TEST_F(AmbientAudioTest, FadeOutBeforeAnyPlayStopsAtTheNextUpdate)
{
    ah::SoundAmbient never;
    // Nothing is loaded or played, yet the state still changes to fading out; one update is then
    // enough to stop, since there is no volume to bring down.
    never.fade_out();
    EXPECT_EQ(never.state(), State::fading_out);
    never.update(0.1f);
    EXPECT_EQ(never.state(), State::stopped);
    EXPECT_FALSE(never.is_playing());
    never.set_volume(0.5f); // no handle: nothing to set
}

TEST_F(AmbientAudioTest, FilesThatDoNotLoadPlayNothing)
{
    // The file exists and starts like a wave file but has no usable content. load() gives no
    // result here, so the failure shows in play().
    work.write("data/sounds/broken.wav", "RIFF, but not really");
    ah::SoundAmbient broken;
    broken.load("data/sounds/broken.wav");
    EXPECT_FALSE(broken.play());
    EXPECT_FALSE(broken.is_playing());

    ah::MusicAmbient missing;
    missing.load("data/music/missing.ogg");
    EXPECT_EQ(missing.music_id(), -1);
    EXPECT_FALSE(missing.play());
    EXPECT_FALSE(missing.is_playing());
}

TEST_F(AmbientAudioTest, MusicPlaysOnceAndFadesOutToSilence)
{
    {
        ah::MusicAmbient piece;
        piece.load("data/music/theme.ogg");
        ASSERT_NE(piece.music_id(), -1);
        // Clearing after load() leaves just the calls made from play() onwards to be counted.
        music_test::calls().clear();
        ASSERT_TRUE(piece.play());
        EXPECT_TRUE(piece.is_playing());
        EXPECT_EQ(
            std::count_if(music_test::calls().begin(), music_test::calls().end(),
                          [](const std::string& call) { return call.rfind("BASS_ChannelPlay", 0) == 0; }),
            1);
        piece.set_volume(0.5f);
        piece.fade_out();
        // The music interface steps the fade, not the unit, so its Update() has to be called here.
        // The limit of 300 keeps a fade that does not end from blocking the test.
        for (int i = 0; i < 300 && piece.is_playing(); ++i)
            music().Update();
        EXPECT_FALSE(piece.is_playing()) << "stopped once silent";
        piece.unload();
    }
}
