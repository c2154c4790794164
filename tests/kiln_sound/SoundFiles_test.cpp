// Reading sound files into ids and the cache of decoded sounds.

#include "SoundManagerFixture.h"

#include "kiln/sound/DSoundManager.h"
#include "tests/ExternalTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace sound_test;
namespace fs = std::filesystem;

namespace {

// Adds two shortcuts to the shared fixture: reading the raw bytes of a cache file by sound name,
// and starting an instance of a loaded id. The tests write sources into the working folder, load
// them by name without an extension, then check the byte length, the mixed output and the cache
// folder.
class SoundFilesTest : public SoundManagerFixture
{
protected:
    // The id's samples as the mixer plays them at their own rate, read back
    // through a played instance.
    std::string cached(const std::string& name)
    {
        // The cache path mirrors the sound's name, subfolders included, with .wav added: "law" is
        // read from cached/law.wav.
        return test_files::read_file(work.path() / "cached" / (name + ".wav"));
    }
    // Returns null when the manager gives no instance, so callers that use the result assert on it
    // first. Those that only listen through pull drop it.
    Kiln::SoundInstance* play(int id)
    {
        Kiln::SoundInstance* instance = manager->GetSoundInstance(id);
        if (instance)
            instance->Play(false, false);
        return instance;
    }
};

TEST_F(SoundFilesTest, WavVariantsAreReadOrRefused)
{
    // 2205 mono frames of 2 bytes make 4410 bytes, the length expected wherever this data loads as
    // 16-bit mono.
    const std::string pcm = pcm_bytes(sine(0.5, 441, 22050, 2205, 1));
    struct Case
    {
        const char* what;
        std::string file;
        bool loads;
        uint32_t bytes;
    };
    // The expected length is what the manager holds after loading, with no headers: the plain file
    // is 100 frames x 2 channels x 2 bytes = 400. A refused file expects 0. In the odd chunk case
    // a one-byte body is followed directly by the data chunk, so a reader that insisted on a pad
    // byte would miss it.
    const Case cases[] = {
        {"plain", wav(2, 44100, sine(0.5, 441, 44100, 100, 2)), true, 400},
        {"no fmt chunk is 22050 Hz mono", riff(chunk("data", pcm)), true, 4410},
        {"float format", riff(chunk("fmt ", fmt_body(3, 1, 22050, 32)) + chunk("data", pcm)), false, 0},
        {"odd chunk without pad",
         riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + chunk("x   ", "1") + chunk("data", pcm)), true,
         4410},
        {"not RIFF", "RIFX" + riff(chunk("data", pcm)).substr(4), false, 0},
        {"data larger than the file",
         riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + "data\xff\xff\xff\x7f" + pcm), false, 0},
        {"chunk past the end", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + "LIST\x00\x00\x00\x10" + "ab"),
         false, 0},
        {"truncated fmt", riff("fmt \x10\x00\x00\x00\x01\x00"), false, 0},
        {"six channels", riff(chunk("fmt ", fmt_body(1, 6, 22050, 16)) + chunk("data", pcm)), false, 0},
        {"empty data", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + chunk("data", "")), false, 0},
        {"only a header", "RIFF\x04\x00\x00\x00WAVE", false, 0},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work.write("case.wav", c.file);
        EXPECT_EQ(manager->LoadSoundAt(id, "case"), c.loads);
        // Each case has an id of its own, so a refused file must report 0 and cannot show the
        // length of the case before it.
        EXPECT_EQ(manager->GetSoundByteLength(id), c.bytes);
        ++id;
    }
    // Id 1 is the file with no fmt chunk. 4410 bytes / (22050 Hz x 2 bytes) = 0.1 seconds, which
    // holds only if the default format was applied.
    EXPECT_FLOAT_EQ(manager->GetSoundLength(1), 0.1f);
}

TEST_F(SoundFilesTest, AuMuLawAndLinearDecode)
{
    // The explicit length keeps the final zero byte, at which a plain C string would end.
    const std::string bytes("\xff\xf0\x81\x80\x01\x00", 6);
    work.write("law.au", au(1, 8000, 1, bytes));
    ASSERT_TRUE(manager->LoadSoundAt(0, "law"));
    // Each mu-law byte becomes one 16-bit sample, so 6 bytes turn into 12.
    EXPECT_EQ(manager->GetSoundByteLength(0), 12u);
    // The cache holds the decoded samples (scrambled by the key in the file).
    const std::string file = cached("law");
    ASSERT_GE(file.size(), 12u);
    // Counted back from the end of the file: 12 bytes of samples, the 8-byte header of the data
    // chunk, then the single key byte just before it. Taking the key from the file keeps the test
    // free of a fixed value.
    const uint8_t key = uint8_t(file[file.size() - 12 - 8 - 1]);
    std::vector<int16_t> samples(6);
    // The same key byte is applied to each byte of the samples, so a second XOR restores them.
    for (size_t i = 0; i < 12; ++i)
        reinterpret_cast<uint8_t*>(samples.data())[i] = uint8_t(file[file.size() - 12 + i]) ^ key;
    // The top bit of a mu-law byte is the sign: 0x81 and 0x01 differ only there and give 30592 and
    // -30592.
    EXPECT_EQ(samples, (std::vector<int16_t>{0, 120, 30592, 1020, -30592, -1020}));

    // Encoding 2 is 8-bit linear and stays at one byte a sample. 400 bytes over 2 channels are 200
    // frames, and 200 / 8000 Hz = 0.025 seconds.
    work.write("linear.au", au(2, 8000, 2, std::string(400, '\x40')));
    ASSERT_TRUE(manager->LoadSoundAt(1, "linear"));
    EXPECT_EQ(manager->GetSoundByteLength(1), 400u);
    EXPECT_FLOAT_EQ(manager->GetSoundLength(1), 0.025f);

    // Each entry spoils one thing in an otherwise plausible file. The cut one has a 24-byte header
    // and 10 bytes of data, so keeping 30 bytes leaves 6 of the 10 it announces.
    const std::string hostile[] = {
        au(3, 8000, 1, std::string(100, '\0')),              // 16-bit linear: unsupported
        au(1, 8000, 1, std::string(10, '\0')).substr(0, 30), // data shorter than its size
        au(1, 8000, 9, std::string(100, '\0')),              // channels
        au(1, 0, 1, std::string(100, '\0')),                 // rate
        ".snd" + std::string(20, '\xff'),                    // offsets past the file
        "snd.",
    };
    for (const std::string& file : hostile) {
        work.write("bad.au", file);
        EXPECT_FALSE(manager->LoadSoundAt(2, "bad"));
    }
}

TEST_F(SoundFilesTest, OggIsDecodedOnceAndReadFromTheCache)
{
    const std::vector<int16_t> samples = sine(0.5, 1000, 44100, 44100, 2);
    work.write("music/theme.ogg", ogg(2, 44100, samples));
    ASSERT_TRUE(manager->LoadSoundAt(0, "music/theme"));
    EXPECT_EQ(manager->GetSoundByteLength(0), 44100u * 4);
    const fs::path cache = work.path() / "cached" / "music" / "theme.wav";
    ASSERT_TRUE(fs::exists(cache));
    const std::string file = test_files::read_file(cache);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_NE(file.find("dep "), std::string::npos);
    EXPECT_NE(file.find("music/theme.ogg"), std::string::npos);
    EXPECT_NE(file.find("xor "), std::string::npos);
    // Besides the samples and the source's name the file takes 71 bytes: 71 + 15 + 176400 = 176486
    // here.
    EXPECT_EQ(file.size(), 71 + std::string("music/theme.ogg").size() + 44100u * 4);

    // The plays sound the same from the cache as decoded.
    play(0);
    // These first 2000 frames come from the fresh decode and are the reference for the cached play
    // below.
    const std::vector<int16_t> decoded = pull(2000);
    manager->ReleaseChannels();

    // Spoil the source but keep its time: the cache answers.
    const fs::path source = work.path() / "music" / "theme.ogg";
    // Read before the overwrite, which would otherwise change the time and make the cached copy
    // stale.
    const auto time = fs::last_write_time(source);
    test_files::write_file(source, "not an ogg file");
    fs::last_write_time(source, time);
    const auto cacheTime = fs::last_write_time(cache);
    // The source no longer holds any Ogg data, so this load can succeed only from the cache.
    ASSERT_TRUE(manager->LoadSoundAt(1, "music/theme"));
    // An unchanged time shows that the cache was read and not written again.
    EXPECT_EQ(fs::last_write_time(cache), cacheTime);
    play(1);
    EXPECT_EQ(pull(2000), decoded);
    manager->ReleaseChannels();

    // A new source time makes the copy stale: decoded again, cache rewritten.
    work.write("music/theme.ogg", ogg(1, 22050, sine(0.5, 1000, 22050, 2205, 1)));
    // Ten seconds make the new time clearly different, however coarse the file system's clock is.
    fs::last_write_time(source, time + std::chrono::seconds(10));
    ASSERT_TRUE(manager->LoadSoundAt(2, "music/theme"));
    EXPECT_EQ(manager->GetSoundByteLength(2), 4410u);
    EXPECT_EQ(test_files::read_file(cache).size(), 71 + std::string("music/theme.ogg").size() + 4410u);
}

TEST_F(SoundFilesTest, WavSourcesAndUnsafeNamesAreNotCached)
{
    work.write("plain.wav", wav(1, 22050, sine(0.5, 441, 22050, 100, 1)));
    ASSERT_TRUE(manager->LoadSoundAt(0, "plain"));
    EXPECT_FALSE(fs::exists(work.path() / "cached" / "plain.wav"));

    // A name that climbs out of the data folder plays but is never written
    // next to the cache folder.
    work.write("sub/up.ogg", ogg(1, 22050, sine(0.5, 441, 22050, 2205, 1)));
    // The path resolves to sub/up.ogg inside the folder, yet its ".." part is enough to keep it
    // out of the cache.
    ASSERT_TRUE(manager->LoadSoundAt(1, "sub/../sub/up"));
    EXPECT_FALSE(fs::exists(work.path() / "cached" / "sub"));
    EXPECT_FALSE(fs::exists(work.path() / "sub" / "up.wav"));
    // Climbing above the cache folder itself.
    work.write("esc.ogg", ogg(1, 22050, sine(0.5, 441, 22050, 2205, 1)));
    // The working folder is the current folder, so going up and back down by its own name reaches
    // esc.ogg again and the load succeeds.
    ASSERT_TRUE(manager->LoadSoundAt(3, "../" + work.path().filename().string() + "/esc"));
    EXPECT_FALSE(fs::exists(work.path() / "esc.wav"));
    EXPECT_TRUE(fs::is_empty(work.path() / "cached") || !fs::exists(work.path() / "cached"));

    // Absolute names never touch the cache.
    ASSERT_TRUE(manager->LoadSoundAt(2, (work.path() / "sub" / "up").string()));
    EXPECT_TRUE(!fs::exists(work.path() / "cached") || fs::is_empty(work.path() / "cached"));
}

TEST_F(SoundFilesTest, Mp3IsSkippedWithoutTheSecondLibrary)
{
    work.write("both.mp3", mp3(1, 44100, sine(0.5, 441, 44100, 4410, 1)));
    // The MP3 is well formed and the only file of that name, so the refusal comes from its format.
    // Once an Ogg file stands beside it the same name and id load: 4410 frames x 2 bytes = 8820.
    EXPECT_FALSE(manager->LoadSoundAt(0, "both"));
    work.write("both.ogg", ogg(1, 44100, sine(0.5, 441, 44100, 4410, 1)));
    EXPECT_TRUE(manager->LoadSoundAt(0, "both"));
    EXPECT_EQ(manager->GetSoundByteLength(0), 8820u);
}

TEST_F(SoundFilesTest, FreedesktopSoundsLoadAndPlay)
{
    const fs::path folder = "/usr/share/sounds/freedesktop/stereo";
    if (!fs::exists(folder))
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    int id = 0;
    for (const char* name : {"bell", "complete", "message", "dialog-warning"}) {
        SCOPED_TRACE(name);
        // The theme's .oga files are Ogg streams, copied under the .ogg extension that the other
        // tests load by bare name.
        fs::copy_file(folder / (std::string(name) + ".oga"), work.path() / (std::string(name) + ".ogg"));
        ASSERT_TRUE(manager->LoadSoundAt(id, name));
        EXPECT_GT(manager->GetSoundLength(id), 0.1f);
        EXPECT_TRUE(fs::exists(work.path() / "cached" / (std::string(name) + ".wav")));
        Kiln::SoundInstance* instance = play(id);
        ASSERT_NE(instance, nullptr);
        // One second of output must be audible. The real recordings have no known level, so the
        // bound is low.
        EXPECT_GT(peak(pull(44100), 0), 0.01);
        instance->Release();
        ++id;
    }
}

} // namespace

namespace {

// WAV and AU files written by SoX, a common sound tool, load with the right
// format and length and play at the level they were made with.
TEST_F(SoundFilesTest, FilesMadeBySoxLoadAndPlay)
{
    const std::string sox = external_tool::sox();
    // A missing SoX fails the test, unlike the missing sound theme above, which skips it.
    ASSERT_FALSE(sox.empty()) << external_tool::sox_missing;
    struct Case
    {
        const char* file;
        const char* arguments;
        uint32_t bytes;
    };
    // Lengths are for 0.25 seconds: the stereo file has 11025 frames x 4 bytes = 44100. The mu-law
    // file has 2000 samples that decode to 2 bytes each, while the linear AU keeps 1 byte each.
    const Case cases[] = {
        {"mono.wav", "-r 22050 -c 1 -b 16 -e signed-integer", 11025},
        {"stereo.wav", "-r 44100 -c 2 -b 16 -e signed-integer", 44100},
        {"bytes.wav", "-r 11025 -c 1 -b 8 -e unsigned-integer", 2756},
        {"law.au", "-r 8000 -c 1 -e u-law", 4000},
        {"linear.au", "-r 8000 -c 1 -b 8 -e signed-integer", 2000},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // SoX reads no input (-n) and generates a 441 Hz sine at half volume, in the format the
        // arguments give.
        const std::string command = external_tool::quoted(sox) + " -n " + c.arguments + " " +
                                    external_tool::quoted((work.path() / c.file).string()) +
                                    " synth 0.25 sine 441 vol 0.5 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string name = std::string(c.file).substr(0, std::string(c.file).find('.'));
        ASSERT_TRUE(manager->LoadSoundAt(id, name));
        // A quarter second need not be a whole number of frames: 22050 x 0.25 = 5512.5. The
        // tolerance absorbs the rounding.
        EXPECT_NEAR(double(manager->GetSoundByteLength(id)), double(c.bytes), 4.0);
        EXPECT_NEAR(manager->GetSoundLength(id), 0.25f, 0.01f);
        if (std::string(c.file) != "linear.au") { // 8-bit AU is signed, played as stored
            Kiln::SoundInstance* instance = play(id);
            ASSERT_NE(instance, nullptr);
            // 4410 frames are 0.1 seconds, about 44 periods of the sine, so its crest is well
            // inside the pull.
            EXPECT_NEAR(peak(pull(4410), 0), 0.5, 0.05);
            instance->Release();
        }
        ++id;
    }
}

} // namespace
