/*
 * Tests the sound manager and its instances by playing generated wave files on a virtual clock and
 * measuring the mixed output. Most tests load a sound by name, take an instance by id, play it and
 * pull a fixed number of output frames before looking at its state. Sounds live in numbered slots,
 * while playing instances use a separate, limited set of channels. Fades advance only through the
 * manager's Update, not through pulled audio.
 */
#include "SoundManagerFixture.h"

#include "kiln/sound/DSoundInstance.h"
#include "kiln/sound/DSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sound_test;

namespace {

class DSoundManagerTest : public SoundManagerFixture
{
protected:
    void SetUp() override
    {
        SoundManagerFixture::SetUp();
        // One second of 16-bit mono, so 44100 bytes; "short" is 441 frames at 44100 Hz, a
        // hundredth of a second. The byte lengths, durations and pull sizes in the tests follow
        // from these.
        work.write("tone.wav", wav(1, 22050, sine(0.5, 1000, 22050, 22050, 1)));
        work.write("short.wav", wav(1, 44100, sine(0.5, 441, 44100, 441, 1)));
    }
};

TEST_F(DSoundManagerTest, IdsComeFromTheTopAndNamesAreShared)
{
    // Loading by name fills slots downwards from 511, and a name already loaded gives its existing
    // id back.
    EXPECT_EQ(manager->LoadSound("tone"), 511);
    EXPECT_EQ(manager->LoadSound("tone"), 511);
    EXPECT_EQ(manager->LoadSound("short"), 510);
    EXPECT_EQ(manager->LoadSound("missing"), -1);
    // 509 would have been next, so the failed load must have left it empty.
    EXPECT_EQ(manager->GetSoundName(509), "");
    // The free id is searched from the bottom, opposite to the order LoadSound uses.
    EXPECT_EQ(manager->GetFreeSoundId(), 0);
    EXPECT_EQ(manager->GetNumSounds(), 2);
    EXPECT_EQ(manager->GetSoundName(511), "tone");
    EXPECT_EQ(manager->GetSoundByteLength(511), 44100u);
    EXPECT_FLOAT_EQ(manager->GetSoundLength(511), 1.0f);
    // Placing a sound at a chosen id makes a separate entry even though "short" already sits at
    // 510. That makes three sounds, and two after the release below.
    EXPECT_TRUE(manager->LoadSoundAt(0, "short"));
    EXPECT_EQ(manager->GetFreeSoundId(), 1);

    manager->ReleaseSound(511);
    EXPECT_EQ(manager->GetSoundName(511), "");
    EXPECT_EQ(manager->GetNumSounds(), 2);
    EXPECT_EQ(manager->GetSoundInstance(511), nullptr);
}

TEST_F(DSoundManagerTest, EveryPerIdOperationRejects512)
{
    // 511 is the last valid id. Filling it first means that an index slipping back by one would
    // find a real sound.
    ASSERT_TRUE(manager->LoadSoundAt(511, "tone"));
    EXPECT_FALSE(manager->LoadSoundAt(512, "tone"));
    EXPECT_FALSE(manager->SetBaseVolume(512, 0.5));
    EXPECT_FALSE(manager->SetBasePan(512, 100));
    EXPECT_FALSE(manager->QueueFadeOut(512, true, 0.1));
    EXPECT_EQ(manager->GetSoundInstance(512), nullptr);
    EXPECT_EQ(manager->GetSoundInstance(-1), nullptr);
    EXPECT_EQ(manager->GetSoundLength(512), 0.0f);
    EXPECT_EQ(manager->GetSoundByteLength(512), 0u);
    EXPECT_EQ(manager->GetSoundName(512), "");
    // Returns nothing to check; the call must simply leave slot 511 alone, as the lines below
    // confirm.
    manager->ReleaseSound(512);
    EXPECT_TRUE(manager->SetBaseVolume(511, 0.5));
    EXPECT_TRUE(manager->SetBasePan(511, 100));
    EXPECT_TRUE(manager->QueueFadeOut(511, true, 0.1));
    EXPECT_NE(manager->GetSoundInstance(511), nullptr);
}

TEST(DSoundInstanceVolume, FollowsTheLogarithmicCurve)
{
    // Values are hundredths of a decibel. The curve does not run smoothly into silence: 0.05 still
    // gives -1956, while 0.04 already drops to the DirectSound minimum.
    const std::pair<double, LONG> cases[] = {
        {1.0, 0},      {0.5, -605},           {0.25, -1138},        {0.1, -1682},
        {0.05, -1956}, {0.04, DSBVOLUME_MIN}, {0.0, DSBVOLUME_MIN},
    };
    for (auto [volume, expected] : cases)
        EXPECT_EQ(Kiln::DSoundInstance::DecibelsOf(volume), expected) << volume;
}

TEST_F(DSoundManagerTest, MixedLevelFollowsInstanceBaseAndManagerVolume)
{
    const int id = manager->LoadSound("tone");
    manager->SetBaseVolume(id, 0.5);
    manager->SetBasePan(id, 1000);
    Kiln::SoundInstance* instance = manager->GetSoundInstance(id);
    ASSERT_NE(instance, nullptr);
    manager->SetVolume(0.5);
    ASSERT_TRUE(instance->Play(true, false));
    // 0.5 x 0.5 gives -1138 hundredths of a decibel; the pan takes 10 dB off the left.
    const double level = 0.5 * std::pow(10.0, -1138 / 2000.0);
    std::vector<int16_t> out = pull(4410);
    EXPECT_NEAR(peak(out, 1), level, 0.01);
    EXPECT_NEAR(peak(out, 0), level * std::pow(10.0, -1000 / 2000.0), 0.01);
    // Instance pan adds to base pan: 1000 - 1000 = 0, so both sides return to the same level.
    instance->SetPan(-1000);
    out = pull(4410);
    EXPECT_NEAR(peak(out, 0), level, 0.01);
    EXPECT_NEAR(peak(out, 1), level, 0.01);
    instance->Release();
}

TEST_F(DSoundManagerTest, PitchShiftChangesTheFrequencyWithinItsLimits)
{
    Kiln::SoundInstance* instance = manager->GetSoundInstance(manager->LoadSound("tone"));
    ASSERT_NE(instance, nullptr);
    instance->Play(true, false);
    EXPECT_NEAR(frequency(pull(44100)), 1000, 5);
    // Shifts are in semitones, and twelve double the frequency. They count from the original pitch
    // and not from the previous shift: -12 after 12 gives 500 Hz, not 1000.
    instance->SetPitchShift(12);
    EXPECT_NEAR(frequency(pull(44100)), 2000, 5);
    instance->SetPitchShift(-12);
    EXPECT_NEAR(frequency(pull(44100)), 500, 5);
    instance->SetPitchShift(100); // clamps to 100000 Hz
    // 100 semitones would ask for a rate of about 7 million Hz. At the 100000 Hz limit the 1000 Hz
    // tone comes out near 4535 Hz.
    EXPECT_NEAR(frequency(pull(44100)), 1000 * 100000.0 / 22050, 20);
    instance->Release();
}

TEST_F(DSoundManagerTest, FadesStepOncePerUpdate)
{
    const int id = manager->LoadSound("tone");
    manager->SetBaseVolume(id, 0.5);
    Kiln::SoundInstance* rising = manager->GetSoundInstance(id);
    rising->Play(true, false);
    rising->FadeIn(0.1);
    EXPECT_EQ(rising->GetVolume(), 0.0);
    // Ten steps of 0.1 would add up to 1.0, but the volume must end at the sound's base volume of
    // 0.5.
    for (int i = 0; i < 10; ++i)
        manager->Update();
    EXPECT_DOUBLE_EQ(rising->GetVolume(), 0.5);

    manager->SetBaseVolume(id, 1.0);
    Kiln::SoundInstance* stopping = manager->GetSoundInstance(id);
    Kiln::SoundInstance* silent = manager->GetSoundInstance(id);
    stopping->Play(true, false);
    silent->Play(true, false);
    stopping->FadeOut(true, 0.01, false);
    silent->FadeOut(false, 0.01, false);
    // After 99 steps of 0.01 about 0.01 is left, so the instance still plays. Three more steps
    // pass zero whatever the rounding error.
    for (int i = 0; i < 99; ++i)
        manager->Update();
    EXPECT_TRUE(stopping->IsPlaying());
    for (int i = 0; i < 3; ++i)
        manager->Update();
    EXPECT_EQ(stopping->GetVolume(), 0.0);
    EXPECT_FALSE(stopping->IsPlaying());
    // The first argument of FadeOut decides this: with false the instance goes on playing at
    // volume zero and keeps its channel.
    EXPECT_TRUE(silent->IsPlaying());
    EXPECT_EQ(silent->GetVolume(), 0.0);
}

TEST_F(DSoundManagerTest, PlayRestartsAndStopAllKeepsAutoRelease)
{
    const int id = manager->LoadSound("short");
    Kiln::SoundInstance* instance = manager->GetSoundInstance(id);
    instance->Play(false, false);
    pull(300);
    ASSERT_TRUE(instance->IsPlaying());
    instance->Play(false, false);
    pull(300); // 441 frames long: still playing only because Play rewound
    EXPECT_TRUE(instance->IsPlaying());

    Kiln::SoundInstance* oneShot = manager->GetSoundInstance(id);
    // The second argument asks for release when playback ends; being stopped counts as an end too.
    oneShot->Play(false, true);
    manager->StopAllSounds();
    int all = 0, free = 0, playing = 0;
    manager->GetChannelStats(all, free, playing);
    EXPECT_EQ(all, 32);
    EXPECT_EQ(free, 31); // the stopped one-shot released itself and was deleted
    EXPECT_EQ(playing, 0);
    // Played without automatic release, so stopping it must leave it with its owner. It is the one
    // channel missing from the 31 free ones.
    EXPECT_TRUE(instance->IsReleased() == false);
}

TEST_F(DSoundManagerTest, SlotsRunOutAndReleasedOnesAreReused)
{
    const int id = manager->LoadSound("short");
    std::vector<Kiln::SoundInstance*> taken;
    for (int i = 0; i < 32; ++i)
        taken.push_back(manager->GetSoundInstance(id));
    // All 32 channels are held, playing or not, so callers must be ready for null.
    EXPECT_EQ(manager->GetSoundInstance(id), nullptr);
    taken[5]->Release();
    // One release frees exactly one channel: this request takes it, and the next fails again.
    EXPECT_NE(manager->GetSoundInstance(id), nullptr);
    EXPECT_EQ(manager->GetSoundInstance(id), nullptr);
    // Frees the channels of instances their holders never released.
    manager->ReleaseChannels();
    int all = 0, free = 0, playing = 0;
    manager->GetChannelStats(all, free, playing);
    EXPECT_EQ(free, 32);
}

TEST_F(DSoundManagerTest, SetPositionAndLengthUseTheByteRate)
{
    Kiln::SoundInstance* instance = manager->GetSoundInstance(manager->LoadSound("tone"));
    EXPECT_FLOAT_EQ(instance->GetLength(), 1.0f);
    EXPECT_EQ(instance->GetByteLength(), 44100u);
    instance->SetPosition(0.99f);
    instance->Play(false, false);
    // Play rewinds to the start, so the position has to be set again once it is running.
    instance->SetPosition(0.99f);
    pull(1000); // 0.01 s of the 22050 Hz sound is 441 output frames
    EXPECT_FALSE(instance->IsPlaying());
}

TEST(DSoundManagerWithoutDevice, AnswersSilently)
{
    // This test has no fixture, so it switches to the virtual clock itself.
    platform::audio::use_virtual_clock(true);
    Kiln::DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.Initialized());
    // Without a device loading reports success but stores nothing, as the count shows.
    // GetSoundInstance still hands out an object, so callers can go on without a null check; its
    // Play returns false.
    EXPECT_TRUE(manager.LoadSoundAt(3, "anything"));
    EXPECT_EQ(manager.GetNumSounds(), 0);
    Kiln::SoundInstance* instance = manager.GetSoundInstance(3);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, false));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_EQ(instance->GetLength(), 0.0f);
    manager.SetMasterVolume(0.5);
    // The master volume can be read back even without a device, within a small rounding error.
    EXPECT_NEAR(manager.GetMasterVolume(), 0.5, 1e-4);
    manager.SetMasterVolume(1.0);
}

} // namespace
