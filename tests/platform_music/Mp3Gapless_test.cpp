// MP3 through the built-in music libraries decodes to the samples that were
// encoded: the encoder's delay and padding, which the file's information
// frame records, are dropped, so a sound or a looped stream has no silence
// at its start or end. Files come from the LAME command-line tool and from
// the LAME library; their length is checked against what sox reports for
// the source.

#include "kiln_sound/SoundTestFiles.h"

#include "win/audio_mixer.h"
#include "win/library.h"

#include "ModuleEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using music_test::D;
using music_test::Q;
using music_test::entry;

// The tools are installed by scripts/setup; a missing one fails the test
// by name rather than letting it pass unchecked.
bool have_tool(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// The first line a command prints.
std::string output_of(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, pipe))
            out = line;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

struct Decoded
{
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> pcm;
    size_t frames() const { return channels ? pcm.size() / size_t(channels) : 0; }
};

// A sound as the second music library loads it for the sound manager.
Decoded load_sample(const std::string& path)
{
    HMODULE fmod = LoadLibraryA("fmod.dll");
    auto init = entry<signed char (*)(int, int, unsigned)>(fmod, "_FSOUND_Init@12");
    auto load = entry<void* (*)(int, const char*, unsigned, int)>(fmod, "_FSOUND_Sample_Load@16");
    auto length = entry<unsigned (*)(void*)>(fmod, "_FSOUND_Sample_GetLength@4");
    auto defaults =
        entry<signed char (*)(void*, int*, int*, int*, int*)>(fmod, "_FSOUND_Sample_GetDefaults@20");
    auto mode = entry<unsigned (*)(void*)>(fmod, "_FSOUND_Sample_GetMode@4");
    auto lock = entry<signed char (*)(void*, int, int, void**, void**, unsigned*, unsigned*)>(
        fmod, "_FSOUND_Sample_Lock@28");
    auto free_sample = entry<void (*)(void*)>(fmod, "_FSOUND_Sample_Free@4");
    Decoded out;
    init(44100, 32, 0);
    void* sample = load(-1, path.c_str(), 0, 0);
    EXPECT_NE(sample, nullptr) << path;
    if (sample) {
        defaults(sample, &out.rate, nullptr, nullptr, nullptr);
        out.channels = (mode(sample) & 0x20) ? 1 : 2;
        const int bytes = int(length(sample)) * out.channels * 2;
        void* data = nullptr;
        unsigned got = 0;
        if (lock(sample, 0, bytes, &data, nullptr, &got, nullptr)) {
            out.pcm.resize(got / 2);
            std::memcpy(out.pcm.data(), data, got);
        }
        free_sample(sample);
    }
    FreeLibrary(fmod);
    return out;
}

// The loudest sample among frames [from, from + count) of all channels.
int peak(const Decoded& d, size_t from, size_t count)
{
    int most = 0;
    for (size_t i = from * size_t(d.channels);
         i < std::min(d.pcm.size(), (from + count) * size_t(d.channels)); ++i)
        most = std::max(most, std::abs(int(d.pcm[i])));
    return most;
}

// A sine of amplitude 0.5 reaches half of full scale within every 576
// frames (one MP3 granule): a kept delay or padding would be near silence.
void expect_no_silent_ends(const Decoded& d, const std::string& what)
{
    ASSERT_GT(d.frames(), 576u) << what;
    EXPECT_GT(peak(d, 0, 576), 13000) << what << ": silence at the start";
    EXPECT_GT(peak(d, d.frames() - 576, 576), 13000) << what << ": silence at the end";
}

TEST(Mp3Gapless, FilesFromTheCommandLineEncoderKeepTheSourceLength)
{
    ASSERT_TRUE(have_tool("sox")) << "sox is not installed (scripts/setup installs it)";
    ASSERT_TRUE(have_tool("soxi")) << "soxi is not installed (scripts/setup installs sox)";
    ASSERT_TRUE(have_tool("lame")) << "lame is not installed (scripts/setup installs it)";
    sound_test::WorkFolder work;
    struct Case
    {
        int rate;
        int channels;
        const char* seconds;
        const char* lame;
    };
    const Case cases[] = {
        {22050, 1, "0.548", "-b 64"},
        {22050, 1, "0.548", "-V 5"},
        {44100, 2, "1", "-b 128"},
        {44100, 2, "0.3", "-V 2 --tt title --add-id3v2"},
        {11025, 1, "2.01", "--preset medium"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                                 " channel(s), " + c.seconds + " s, lame " + c.lame;
        const std::string source = "source.wav";
        ASSERT_EQ(std::system(("sox -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                               " -b 16 " + source + " synth " + c.seconds + " sine 441 vol 0.5")
                                  .c_str()),
                  0)
            << what;
        const std::string counted = output_of("soxi -s " + source);
        ASSERT_FALSE(counted.empty()) << what;
        const size_t frames = std::stoul(counted);
        ASSERT_EQ(std::system(("lame --quiet " + std::string(c.lame) + " " + source + " sound.mp3").c_str()),
                  0)
            << what;

        const Decoded d = load_sample((work.path() / "sound.mp3").string());
        EXPECT_EQ(d.rate, c.rate) << what;
        EXPECT_EQ(d.channels, c.channels) << what;
        EXPECT_EQ(d.frames(), frames) << what;
        expect_no_silent_ends(d, what);
    }
}

TEST(Mp3Gapless, AStreamLoopsWithoutAPause)
{
    platform::audio::use_virtual_clock(true);
    HMODULE bass = LoadLibraryA("bass.dll");
    auto init = entry<int (*)(int, D, D, void*, void*)>(bass, "BASS_Init");
    auto create = entry<D (*)(int, const void*, Q, Q, D)>(bass, "BASS_StreamCreateFile");
    auto length = entry<Q (*)(D)>(bass, "BASS_ChannelGetLength");
    auto play = entry<int (*)(D, int)>(bass, "BASS_ChannelPlay");
    auto release = entry<int (*)(D)>(bass, "BASS_StreamFree");
    ASSERT_EQ(init(1, 44100, 0, nullptr, nullptr), 1);
    // 441 Hz at 44,100 frames a second: 100 frames a period, and a length
    // of whole periods, so a loop without a pause stays a steady sine.
    const int frames = 22000;
    const std::string bytes = sound_test::mp3(2, 44100, sound_test::sine(0.5, 441, 44100, frames, 2));
    const D stream = create(1, bytes.data(), 0, bytes.size(), 4 /* loop */);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(length(stream), Q(frames) * 4);
    ASSERT_EQ(play(stream, 1), 1);
    std::vector<int16_t> mixed(size_t(frames) * 2 * 2);
    platform::audio::pull(mixed.data(), frames * 2);
    // Every period across the join and into the second round is loud.
    for (int at = frames - 1000; at < frames + 1000; at += 100) {
        int most = 0;
        for (int i = at * 2; i < (at + 100) * 2; ++i)
            most = std::max(most, std::abs(int(mixed[size_t(i)])));
        EXPECT_GT(most, 13000) << "period at frame " << at;
    }
    release(stream);
    FreeLibrary(bass);
}

TEST(Mp3Gapless, FilesFromTheEncoderLibraryKeepTheirLength)
{
    sound_test::WorkFolder work;
    struct Case
    {
        int rate;
        int channels;
        int frames;
    };
    const Case cases[] = {{22050, 1, 12083}, {44100, 2, 44100}, {44100, 1, 4410}, {8000, 1, 3001}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                                 " channel(s), " + std::to_string(c.frames) + " frames";
        work.write("made.mp3", sound_test::mp3(c.channels, c.rate,
                                               sound_test::sine(0.5, 441, c.rate, c.frames, c.channels)));
        const Decoded d = load_sample((work.path() / "made.mp3").string());
        EXPECT_EQ(d.frames(), size_t(c.frames)) << what;
        expect_no_silent_ends(d, what);
    }
}

} // namespace
