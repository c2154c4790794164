/*
 * Drives the mixer through its DirectSound interfaces and measures the 16-bit stereo frames it
 * produces. Tests on the fixture use a virtual clock: they set up buffers, call Play, then pull a
 * chosen number of frames and check peak, pitch or status, so no real time has to pass. The last
 * test switches that clock off and waits for a sound to end without an audio driver. Expected
 * levels are fractions of full scale, compared within kTolerance.
 */
#include "AudioTestSupport.h"

#include "dsound.h"
#include "win/audio_mixer.h"
#include "win/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace audio_test;

namespace {

// Output levels are compared to this fraction of full scale (the 16-bit
// rounding and linear interpolation stay well inside it).
constexpr double kTolerance = 0.01;

// Holds a fresh device for each test and owns the buffers listed in `buffers`, which are released
// before the device that made them.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::audio::use_virtual_clock(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        // Full volume on both channels: one test ends with the wave volume at about half, which
        // would otherwise scale the levels measured by a test run after it.
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    void TearDown() override
    {
        for (IDirectSoundBuffer* buffer : buffers)
            buffer->Release();
        device->Release();
    }
    // The returned pointer is borrowed: TearDown releases it, so a test must not. A failed
    // creation returns null and is not listed.
    IDirectSoundBuffer* sine_buffer(double amplitude, double hz, int rate, int frames, int channels = 1)
    {
        IDirectSoundBuffer* buffer =
            make_buffer(device, sine(amplitude, hz, rate, frames, channels), rate, channels);
        if (buffer)
            buffers.push_back(buffer);
        return buffer;
    }

    IDirectSound* device = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

// Turns hundredths of a decibel into an amplitude factor. Twenty decibels are a factor of ten,
// hence the 2000: -600 gives 10^-0.3, about 0.501, and -2000 gives 0.1.
double from_db(double hundredths)
{
    return std::pow(10.0, hundredths / 2000.0);
}

TEST_F(MixerTest, VolumeAndPanFollowTheDecibelScale)
{
    struct Case
    {
        LONG volume;
        LONG pan;
        double left;
        double right;
    };
    // Pan lowers the side it moves away from and leaves the other alone: pan 1000 takes 10 dB off
    // the left, 0.5 to about 0.158, while the right stays at 0.5. Volume and pan multiply, so -600
    // with 2000 leaves about 0.025 on the left and 0.25 on the right.
    const Case cases[] = {
        {0, 0, 0.5, 0.5},
        {-600, 0, 0.5 * from_db(-600), 0.5 * from_db(-600)},
        {-2000, 0, 0.05, 0.05},
        {0, 1000, 0.5 * from_db(-1000), 0.5},
        {0, -1000, 0.5, 0.5 * from_db(-1000)},
        {-600, 2000, 0.5 * from_db(-600) * from_db(-2000), 0.5 * from_db(-600)},
        {0, DSBPAN_RIGHT, 0.0, 0.5},
        {DSBVOLUME_MIN, 0, 0.0, 0.0},
    };
    // At 44100 Hz a 441 Hz tone has exactly 100 frames per period, so its crest falls on a stored
    // sample and the measured peak is the true amplitude.
    IDirectSoundBuffer* buffer = sine_buffer(0.5, 441, 44100, 44100);
    ASSERT_NE(buffer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        // Each case starts from the first sample, wherever the previous one stopped.
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        std::vector<int16_t> out = pull(4410);
        EXPECT_NEAR(peak(out, 0), c.left, kTolerance);
        EXPECT_NEAR(peak(out, 1), c.right, kTolerance);
        buffer->Stop();
    }
}

TEST_F(MixerTest, FrequencyResamplesToTheOutputRate)
{
    // A 1000 Hz tone stored at 22050 Hz plays at 1000 Hz; doubling the buffer
    // frequency doubles the pitch, 100 Hz and 100000 Hz are the limits.
    IDirectSoundBuffer* buffer = sine_buffer(0.5, 1000, 22050, 22050);
    ASSERT_NE(buffer, nullptr);
    DWORD rate = 0;
    buffer->GetFrequency(&rate);
    EXPECT_EQ(rate, 22050u);
    // The buffer lasts one second, and half that once its frequency is doubled, so it must loop to
    // fill both pulls. It holds 1000 whole periods, which keeps the seam from adding crossings.
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_NEAR(frequency(pull(44100), 0), 1000, 5);
    ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
    EXPECT_NEAR(frequency(pull(44100), 0), 2000, 5);
    EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(100001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(100000), DS_OK);
}

TEST_F(MixerTest, OneShotEndsAndLoopKeepsPlaying)
{
    IDirectSoundBuffer* once = sine_buffer(0.5, 441, 44100, 1000);
    IDirectSoundBuffer* loop = sine_buffer(0.25, 441, 44100, 1000);
    once->Play(0, 0, 0);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    DWORD status = 0;
    once->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING));
    loop->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // 3000 frames carry the 1000-frame one-shot past its end and the loop round three times. The
    // tail starts at frame 1200, sample 2400 of the interleaved output, safely after that end.
    std::vector<int16_t> out = pull(3000);
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    loop->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    // After the one-shot ended only the looping quarter-scale tone is heard.
    std::vector<int16_t> tail(out.begin() + 2 * 1200, out.end());
    EXPECT_NEAR(peak(tail, 0), 0.25, kTolerance);
    loop->Stop();
    // Exactly zero, without a tolerance: a stopped buffer adds nothing to the mix.
    EXPECT_EQ(peak(pull(1000), 0), 0.0);
}

TEST_F(MixerTest, DuplicatesShareSamplesButNotState)
{
    IDirectSoundBuffer* original = sine_buffer(0.5, 441, 44100, 4410);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    // The duplicate holds a reference of its own, so it joins the list that TearDown releases.
    buffers.push_back(copy);
    // Writing through the original changes what the duplicate plays.
    void* data = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(original->Lock(0, 4410 * 2, &data, &bytes, nullptr, nullptr, 0), DS_OK);
    // A square wave at a quarter of full scale replaces the half-scale sine. At -600 the duplicate
    // must peak near 0.125; its old samples would give 0.25.
    for (DWORD i = 0; i < bytes / 2; ++i)
        static_cast<int16_t*>(data)[i] = int16_t(i % 2 ? 8192 : -8192);
    original->Unlock(data, bytes, nullptr, 0);
    copy->SetVolume(-600);
    copy->Play(0, 0, 0);
    DWORD status = 0;
    original->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    std::vector<int16_t> out = pull(100);
    EXPECT_NEAR(peak(out, 0), 0.25 * from_db(-600), kTolerance);
    // Starts at 1, which is no valid volume, so reading 0 shows that the call stored a value and
    // that the duplicate's -600 did not reach the original.
    LONG volume = 1;
    original->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
    copy->Stop();
}

TEST_F(MixerTest, SumsClampAndTheWaveVolumeScalesTheOutput)
{
    IDirectSoundBuffer* a = sine_buffer(0.9, 441, 44100, 4410);
    IDirectSoundBuffer* b = sine_buffer(0.9, 441, 44100, 4410);
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    // The two tones are in phase and add up to 1.8 of full scale, so the sum must stop at both
    // 16-bit limits; wrapping round would flip its sign.
    std::vector<int16_t> out = pull(4410);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -32768);
    a->Stop();
    b->Stop();

    // One 16-bit level per channel, on a linear scale unlike SetVolume: 0x8000 of 65535 is about
    // half, so the 0.9 tone peaks near 0.45.
    waveOutSetVolume(nullptr, 0x80008000);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x80008000u);
    a->SetCurrentPosition(0);
    a->Play(0, 0, 0);
    EXPECT_NEAR(peak(pull(4410), 0), 0.9 * 0x8000 / 65535.0, kTolerance);
    a->Stop();
}

TEST_F(MixerTest, BadRequestsAreRefused)
{
    WAVEFORMATEX good = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    struct Case
    {
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    };
    // The first three rows keep a valid format and vary the size: too large, empty, and 3 bytes,
    // which is no whole number of 2-byte frames. The others keep a plausible size and break the
    // format: a tag other than PCM, six channels, a rate of 50 Hz, and a block size of 2 where
    // 16-bit stereo needs 4.
    const Case cases[] = {
        {good, 1u << 30, DSERR_OUTOFMEMORY},
        {good, 0, DSERR_INVALIDPARAM},
        {good, 3, DSERR_INVALIDPARAM},
        {{3, 1, 22050, 88200, 4, 32, 0}, 400, DSERR_BADFORMAT},
        {{WAVE_FORMAT_PCM, 6, 22050, 264600, 12, 16, 0}, 1200, DSERR_BADFORMAT},
        {{WAVE_FORMAT_PCM, 1, 50, 100, 2, 16, 0}, 400, DSERR_BADFORMAT},
        {{WAVE_FORMAT_PCM, 2, 22050, 88200, 2, 16, 0}, 400, DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        // A copy, because the description takes a pointer to a non-const format and the case is
        // const.
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC, c.bytes, 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), c.expected) << c.bytes;
        EXPECT_EQ(buffer, nullptr);
    }
    // 100 mono frames are 200 bytes, so locking 101 bytes from offset 100 runs one byte over, and
    // position 201 lies past the end. Volume 1 would amplify, and pan -10001 is one step below the
    // lowest value.
    IDirectSoundBuffer* buffer = sine_buffer(0.5, 441, 44100, 100);
    void* data = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(100, 101, &data, &bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetCurrentPosition(201), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
}

TEST_F(MixerTest, PrimaryBufferNeedsThePriorityLevel)
{
    DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    // The same description is refused before the priority level is set and accepted after it. A
    // primary buffer is described with size 0 and no format; the format is set afterwards.
    EXPECT_EQ(device->CreateSoundBuffer(&description, &primary, nullptr), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX read = {};
    primary->GetFormat(&read, sizeof read, nullptr);
    EXPECT_EQ(read.nSamplesPerSec, 44100u);
    // Not listed in `buffers`, so it is released here.
    primary->Release();
}

TEST(DirectSoundModule, IsFoundByName)
{
    HMODULE module = LoadLibraryA("dsound.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundCreate")),
              reinterpret_cast<void*>(&DirectSoundCreate));
    FreeLibrary(module);
}

// The child process keeps the environment variable and the real clock away from the other tests.
// Its exit code names the failed step: 1 no silent device, 2 not playing after Play, 3 still
// playing when the wait ran out.
TEST(SilentOutput, KeepsTimeWithoutADevice)
{
    // In a child: no driver can be opened, yet sounds start and end on time.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            platform::audio::use_virtual_clock(false);
            IDirectSound* device = nullptr;
            if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK || !platform::audio::output_is_silent())
                std::exit(1);
            IDirectSoundBuffer* buffer = make_buffer(device, sine(0.5, 441, 44100, 2205, 1), 44100, 1);
            buffer->Play(0, 0, 0);
            DWORD status = 0;
            buffer->GetStatus(&status);
            if (!(status & DSBSTATUS_PLAYING))
                std::exit(2);
            for (int i = 0; i < 200 && status; ++i) {
                // The sound lasts 2205 / 44100 s, or 50 ms; 200 polls of 10 ms allow at least two
                // seconds, so a slow machine still passes.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                buffer->GetStatus(&status);
            }
            std::exit(status == 0 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
