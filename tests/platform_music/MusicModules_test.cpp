// The built-in music libraries as a program sees them: found by name, their
// channels report positions in bytes (streams) or orders and rows (modules).

#include "kiln_sound/SoundTestFiles.h"

#include "win/audio_mixer.h"
#include "win/library.h"

#include "ModuleEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using music_test::D;
using music_test::Q;
using music_test::entry;

// Frames, not samples, are counted: the buffer holds two interleaved 16-bit samples per frame, so
// 1000 frames need 2000 samples.
std::vector<int16_t> pull(int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    platform::audio::pull(out.data(), frames);
    return out;
}

TEST(BassModule, ChannelsReportTheirPositions)
{
    // Set before the library is loaded, so that positions follow the frames pulled below and the
    // exact comparisons hold.
    platform::audio::use_virtual_clock(true);
    HMODULE bass = LoadLibraryA(".\\bass.dll");
    ASSERT_NE(bass, nullptr);
    auto init = entry<int (*)(int, D, D, void*, void*)>(bass, "BASS_Init");
    auto create = entry<D (*)(int, const void*, Q, Q, D)>(bass, "BASS_StreamCreateFile");
    auto load = entry<D (*)(int, const void*, Q, D, D, D)>(bass, "BASS_MusicLoad");
    auto play = entry<int (*)(D, int)>(bass, "BASS_ChannelPlay");
    auto position = entry<Q (*)(D)>(bass, "BASS_ChannelGetPosition");
    auto set_position = entry<int (*)(D, Q)>(bass, "BASS_ChannelSetPosition");
    auto length = entry<Q (*)(D)>(bass, "BASS_ChannelGetLength");
    auto active = entry<D (*)(D)>(bass, "BASS_ChannelIsActive");
    auto error = entry<int (*)()>(bass, "BASS_ErrorGetCode");
    auto orders = entry<D (*)(D)>(bass, "BASS_MusicGetOrders");
    ASSERT_EQ(init(1, 44100, 0, nullptr, nullptr), 1);

    const std::string ogg = sound_test::ogg(2, 44100, sound_test::sine(0.5, 441, 44100, 44100, 2));
    const D stream = create(1, ogg.data(), 0, ogg.size(), 0);
    ASSERT_NE(stream, 0u);
    // A frame is 2 channels of 2 bytes, so 44100 frames make 176400 bytes.
    EXPECT_EQ(length(stream), 44100u * 4);
    play(stream, 1);
    pull(1000);
    EXPECT_EQ(position(stream), 1000u * 4);
    ASSERT_EQ(set_position(stream, 40000), 1);
    EXPECT_EQ(position(stream), 40000u);
    // One frame past the end is refused and the position stays at 40000. From there (176400 -
    // 40000) / 4 = 34100 frames are left, so the next pull of 44100 runs past the end and the
    // stream stops.
    EXPECT_EQ(set_position(stream, 44100u * 4 + 4), 0);
    pull(44100);
    EXPECT_EQ(active(stream), 0u);

    const std::string song = sound_test::tracker_module(3);
    const D module = load(1, song.data(), 0, D(song.size()), 4, 0);
    ASSERT_NE(module, 0u);
    EXPECT_EQ(orders(module), 3u);
    // The order goes into the low word and is read back from there with the 0xFFFF mask. Three
    // orders make 2 the last one, and 9 is refused.
    ASSERT_EQ(set_position(module, (Q(0xFFFFFFFFu) << 32) | 0x80000002u), 1);
    play(module, 0);
    pull(4410);
    EXPECT_EQ(position(module) & 0xFFFF, 2u);
    EXPECT_EQ(set_position(module, (Q(0xFFFFFFFFu) << 32) | 0x80000009u), 0);

    EXPECT_EQ(play(12345, 0), 0);
    // Read straight after the failed play, before the failing create below can set another code.
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(create(1, "junk", 0, 4, 0), 0u);
    FreeLibrary(bass);
}

TEST(FModModule, ExportsCarryDecoratedNames)
{
    HMODULE fmod = LoadLibraryA("fmod.dll");
    ASSERT_NE(fmod, nullptr);
    // The stdcall decoration is an underscore in front and the argument bytes behind: @12 stands
    // for three 4-byte arguments.
    EXPECT_NE(GetProcAddress(fmod, "_FSOUND_Init@12"), nullptr);
    EXPECT_NE(GetProcAddress(fmod, "_FMUSIC_IsPlaying@4"), nullptr);
    EXPECT_EQ(GetProcAddress(fmod, "FSOUND_Init"), nullptr);
    FreeLibrary(fmod);
}

} // namespace
