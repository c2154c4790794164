/*
 * Lets tests load sounds through a real manager and receive the mix as samples. SetUp switches the
 * clock before it builds the manager, pull takes interleaved stereo frames from the mixer, and
 * peak and frequency measure what pull returned.
 */
#pragma once
// A sound manager with a device on the mixer's virtual clock, in a fresh
// working folder whose "cached" folder holds the decoded-sound cache.

#include "SoundTestFiles.h"

#include "kiln/sound/DSoundManager.h"

#include "win/audio_mixer.h"

#include <gtest/gtest.h>

#include <memory>

namespace sound_test {

inline HWND fake_window()
{
    return reinterpret_cast<HWND>(uintptr_t(0x1000));
}

class SoundManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::audio::use_virtual_clock(true);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
        manager = std::make_unique<Kiln::DSoundManager>(fake_window(), false);
        ASSERT_TRUE(manager->Initialized());
        manager->SetCacheFolder((work.path() / "cached").string());
    }
    void TearDown() override { manager.reset(); }

    std::vector<int16_t> pull(int frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        platform::audio::pull(out.data(), frames);
        return out;
    }
    static double peak(const std::vector<int16_t>& stereo, int channel)
    {
        int best = 0;
        for (size_t i = size_t(channel); i < stereo.size(); i += 2)
            best = std::max(best, std::abs(int(stereo[i])));
        // Undoes the scale used by sine, so an amplitude of 0.5 reads back as about 0.5.
        return best / 32767.0;
    }
    static double frequency(const std::vector<int16_t>& stereo)
    {
        int crossings = 0;
        for (size_t i = 2; i < stereo.size(); i += 2)
            crossings += stereo[i - 2] < 0 && stereo[i] >= 0;
        // Rising zero crossings per second at 44100 Hz: 10 crossings in 1000 frames give 441.
        return crossings * 44100.0 / double(stereo.size() / 2);
    }

    // Constructed before SetUp runs, which needs its path for the cache folder.
    WorkFolder work;
    std::unique_ptr<Kiln::DSoundManager> manager;
};

} // namespace sound_test
