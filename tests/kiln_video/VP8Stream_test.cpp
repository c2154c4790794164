/*
 * Writes small IVF clips to a temporary folder and checks how Kiln::VP8Stream opens, times and
 * decodes them. Clips come from the real encoder (make_ivf) when genuine frame data is needed, or
 * from records of zeros (make_ivf_records) when only timing and sizes matter. A stream is used in
 * a fixed order: the constructor throws on a bad header, read_frame advances, copy_frame fills a
 * MemoryImage. Trouble found after opening shows as a false read_frame with the reason in error().
 * The archive test reads its clip from a pak in memory instead.
 */
#include "VideoClips.h"
#include "TestFiles.h"
#include "kiln_base/MemoryPak.h"

#include "kiln/graphics/AlphaScan.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/video/VP8Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using video_test::Yuv;

// The process id keeps test runs going on at the same time out of each other's files.
const fs::path folder = fs::temp_directory_path() / ("kiln_vp8_stream_" + std::to_string(::getpid()));

// Removes the clips when the tests end.
struct Cleanup
{
    // Declared after folder in the same file, so it is destroyed first and the path still exists
    // here; swapping the two would break that.
    ~Cleanup() { fs::remove_all(folder); }
} cleanup;

fs::path temp_clip(const std::string& name, const std::string& bytes)
{
    const fs::path path = folder / name;
    test_files::write_file(path, bytes);
    return path;
}

// Returns the constructor's message, or an empty string when the clip opens. Only
// std::runtime_error is caught, so another exception type escapes and fails the test.
std::string open_error(const std::string& path)
{
    try {
        Kiln::VP8Stream stream(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(VP8Stream, FrameDurationFromHeader)
{
    struct Case
    {
        uint32_t rate, scale;
        std::vector<std::pair<uint32_t, uint32_t>> records;
        int count;
        float frameDuration, duration;
    };
    // With rate 1000 the stamps set the time: steps of 40 give 0.04 s, while stamps that never
    // move give 0.03 s. Otherwise the rate is halved in whole numbers: 30 gives 1/15 s, and 25
    // gives 12, so 1/12 s.
    const Case cases[] = {
        {1000, 1, {{4, 0}, {4, 40}, {4, 80}, {4, 120}}, 4, 0.04f, 0.16f},
        {1000, 1, {{4, 0}, {4, 0}, {4, 0}}, 3, 0.03f, 0.09f},
        {30, 1, {{4, 0}}, 1, 1.0f / 15, 1.0f / 15},
        {25, 1, {{4, 0}, {4, 1}}, 2, 1.0f / 12, 2.0f / 12},
        // A count of 0 is found by walking the frames.
        {30, 1, {{4, 0}, {0, 1}, {7, 2}}, 0, 1.0f / 15, 3.0f / 15},
    };
    for (const Case& c : cases) {
        // The name is reused on each pass; the stream below is scoped to the loop body, so it is
        // gone before the next clip is written.
        const fs::path path =
            temp_clip("d.ivf", video_test::make_ivf_records(c.rate, c.scale, c.count, c.records));
        Kiln::VP8Stream stream(path.string());
        EXPECT_NEAR(stream.frame_duration(), c.frameDuration, 1e-5) << c.rate;
        EXPECT_NEAR(stream.duration(), c.duration, 1e-5) << c.rate;
        EXPECT_EQ(stream.width(), 16);
        // The frame walk leaves the stream at the first frame.
        int frames = 0;
        // The records hold only zeros, one of them no bytes at all, yet each counts as a frame
        // read: this loop never asks for a picture.
        while (stream.read_frame())
            ++frames;
        EXPECT_EQ(frames, int(c.records.size()));
        EXPECT_EQ(stream.error(), "");
    }
}

TEST(VP8Stream, RefusesForeignAndHostileFiles)
{
    // 44 bytes are more than the 32-byte header, so the wrong signature is what gets this file
    // refused. The next clip is the reverse: the right signature and nothing after it.
    const fs::path foreign = temp_clip("foreign.ivf", "RIFF" + std::string(40, '\0'));
    EXPECT_EQ(open_error(foreign.string()), foreign.string() + " is not an IVF file.");
    const fs::path shortFile = temp_clip("short.ivf", "DKIF");
    EXPECT_EQ(open_error(shortFile.string()), shortFile.string() + " is not an IVF file.");
    const std::string missing = (fs::temp_directory_path() / "no_such_clip.ivf").string();
    EXPECT_EQ(open_error(missing), missing + " is not an IVF file.");
    // Rates that give no frame time would stall the image's decoding.
    for (uint32_t rate : {0u, 1u}) {
        // Halved in whole numbers, both 0 and 1 come to 0, which leaves no frame time.
        const fs::path path = temp_clip("rate.ivf", video_test::make_ivf_records(rate, 1, 1, {{4, 0}}));
        EXPECT_EQ(open_error(path.string()), path.string() + " has no usable frame rate.");
    }
    const fs::path zeroScale = temp_clip("scale.ivf", video_test::make_ivf_records(30, 0, 1, {{4, 0}}));
    EXPECT_NE(open_error(zeroScale.string()), "");
}

TEST(VP8Stream, FrameSizesAreCheckedAgainstTheFile)
{
    // A size past the end of the file (a truncated last frame) and a size far
    // past any frame both end the stream with a message.
    const fs::path truncated =
        temp_clip("truncated.ivf", video_test::make_ivf_records(30, 1, 2, {{8, 0}, {5000, 1}}, 100));
    Kiln::VP8Stream stream(truncated.string());
    EXPECT_TRUE(stream.read_frame());
    EXPECT_FALSE(stream.read_frame());
    EXPECT_NE(stream.error().find("runs past the end of the file"), std::string::npos);

    // The size sits so near the 32-bit limit that adding 16 wraps it to 0. The message expected is
    // the one about the size limit, not the one about the end of the file.
    const fs::path huge =
        temp_clip("huge.ivf", video_test::make_ivf_records(30, 1, 1, {{0xFFFFFFF0u, 0}}, 16));
    Kiln::VP8Stream hostile(huge.string());
    EXPECT_FALSE(hostile.read_frame());
    EXPECT_NE(hostile.error().find("larger than any video frame"), std::string::npos);

    // A key frame larger than the header's picture is refused before the
    // decoder allocates for it.
    std::string bigger = video_test::make_ivf(64, 48, {Yuv{81, 90, 240}});
    // Bytes 12 and 14 are the low bytes of the header's width and height. 64 and 48 fit in one
    // byte, so the high bytes are already 0 and the header now says 16x16 while the key frame
    // still says 64x48.
    bigger[12] = 16;
    bigger[14] = 16;
    Kiln::VP8Stream grown(temp_clip("grown.ivf", bigger).string());
    EXPECT_FALSE(grown.read_frame());
    EXPECT_NE(grown.error().find("a frame of 64x48 is larger than the video's 16x16"), std::string::npos);

    // A count of 0 with a hostile size still opens, counting what is there.
    const fs::path walk =
        temp_clip("walk.ivf", video_test::make_ivf_records(30, 1, 0, {{4, 0}, {0x7FFFFFF0u, 1}}, 3));
    Kiln::VP8Stream walked(walk.string());
    EXPECT_NEAR(walked.duration(), 2.0f / 15, 1e-5);
}

TEST(VP8Stream, DecodesColourAndAlpha)
{
    const Yuv colour{81, 90, 240};
    // Odd sizes make the last column and row use chroma samples that cover less than a full 2x2
    // block.
    const fs::path path = temp_clip("red.ivf", video_test::make_ivf(33, 17, {colour}));
    Kiln::VP8Stream stream(path.string());
    EXPECT_EQ(stream.width(), 33);
    EXPECT_EQ(stream.height(), 17);
    Kiln::MemoryImage image;
    image.Create(33, 17);
    // Nothing has been read yet, so there is no frame to copy.
    EXPECT_FALSE(stream.copy_frame(&image));
    ASSERT_TRUE(stream.read_frame());
    ASSERT_TRUE(stream.copy_frame(&image));
    int rgb[3];
    video_test::expected_rgb(colour, rgb);
    const uint32_t* bits = image.GetBits();
    // The four corners: 32 ends the first row, 16 * 33 = 528 starts the last row and 560 is the
    // last pixel. The tolerance of 6 allows for lossy encoding.
    for (int index : {0, 32, 16 * 33, 16 * 33 + 32}) {
        const uint32_t p = bits[index];
        EXPECT_NEAR(int(p >> 16 & 0xFF), rgb[0], 6) << index;
        EXPECT_NEAR(int(p >> 8 & 0xFF), rgb[1], 6) << index;
        EXPECT_NEAR(int(p & 0xFF), rgb[2], 6) << index;
    }

    Kiln::VP8Stream alpha(path.string());
    alpha.set_alpha_mode(true);
    ASSERT_TRUE(alpha.read_frame());
    // The image still holds the colour copied from the first stream. The alpha byte must now match
    // the blue value of the same flat colour, and the blue byte must still show it.
    ASSERT_TRUE(alpha.copy_frame(&image));
    EXPECT_NEAR(int(image.GetBits()[0] >> 24), rgb[2], 6);
    EXPECT_NEAR(int(image.GetBits()[0] & 0xFF), rgb[2], 6);
}

// The colour leaves every alpha byte as it was (the image need not scan them
// again); the alpha mode writes them. Either way the image's alpha flags are
// those of its pixels.
TEST(VP8Stream, AlphaFlagsFollowThePixels)
{
    const fs::path path = temp_clip("flags.ivf", video_test::make_ivf(33, 17, {video_test::red}));
    constexpr size_t count = 33 * 17;
    std::vector<uint32_t> opaque(count, 0xFF204060u), mixed(count);
    // 13 shares no factor with 256, so any 256 pixels in a row take every alpha value once, 0 and
    // 255 included; pixel 20 gets 260 % 256 = 4.
    for (size_t i = 0; i < count; ++i)
        mixed[i] = uint32_t(i * 13 % 256) << 24 | 0x204060u;
    struct Case
    {
        bool alphaMode;
        const std::vector<uint32_t>* pixels;
    };
    const Case cases[] = {{false, &opaque}, {false, &mixed}, {true, &opaque}, {true, &mixed}};
    for (const Case& c : cases) {
        Kiln::MemoryImage image;
        image.SetBits(c.pixels->data(), 33, 17, true);
        Kiln::VP8Stream stream(path.string());
        stream.set_alpha_mode(c.alphaMode);
        ASSERT_TRUE(stream.read_frame());
        ASSERT_TRUE(stream.copy_frame(&image));
        const uint32_t* bits = image.GetBits();
        // The loop condition also tests the mode, so the comparison is skipped when the alpha
        // bytes are meant to change.
        for (size_t i = 0; i < count && !c.alphaMode; ++i)
            ASSERT_EQ(bits[i] >> 24, (*c.pixels)[i] >> 24) << i;
        // The flags are checked against a separate scan of the final pixels, so a flag left over
        // from before the copy shows up.
        const Kiln::AlphaKinds kinds = Kiln::scan_alpha_by_pixel(bits, count);
        EXPECT_EQ(image.mHasTrans, kinds.transparent) << c.alphaMode;
        EXPECT_EQ(image.mHasAlpha, kinds.partial) << c.alphaMode;
    }
}

TEST(VP8Stream, ReadsFromAnArchive)
{
    const Yuv colour{145, 54, 34};
    // Declared before the stream, so the pak outlives it.
    kiln_test::MemoryPak pak;
    pak.data = video_test::make_ivf(20, 10, {colour, colour});
    Kiln::VP8Stream stream("videos\\clip.ivf");
    EXPECT_EQ(stream.width(), 20);
    EXPECT_NEAR(stream.duration(), 2.0f / 15, 1e-5);
    Kiln::MemoryImage image;
    image.Create(20, 10);
    ASSERT_TRUE(stream.read_frame());
    ASSERT_TRUE(stream.copy_frame(&image));
    int rgb[3];
    video_test::expected_rgb(colour, rgb);
    // Pixel 199 is the last of 20x10, and only its green byte is compared.
    EXPECT_NEAR(int(image.GetBits()[199] >> 8 & 0xFF), rgb[1], 6);
    EXPECT_TRUE(stream.read_frame());
    EXPECT_FALSE(stream.read_frame());
}

} // namespace
