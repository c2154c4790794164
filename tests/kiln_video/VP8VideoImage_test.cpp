#include "VideoClips.h"
#include "TestFiles.h"

#include "kiln/video/VP8VideoImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using video_test::Yuv;

using video_test::blue;
using video_test::green;
using video_test::red;
const Yuv grey{128, 128, 128};

class VP8VideoImageTest : public ::testing::Test
{
protected:
    fs::path folder = fs::temp_directory_path() / ("kiln_vp8_image_" + std::to_string(::getpid()));

    void TearDown() override { fs::remove_all(folder); }

    std::string clip(const std::string& name, const std::string& bytes)
    {
        test_files::write_file(folder / name, bytes);
        return (folder / name).string();
    }

    static void expect_colour(Kiln::VP8VideoImage& image, int x, int y, Yuv c, int alpha = 255)
    {
        int rgb[3];
        video_test::expected_rgb(c, rgb);
        const uint32_t p = image.GetBits()[y * image.GetWidth() + x];
        EXPECT_NEAR(int(p >> 16 & 0xFF), rgb[0], 6) << x << "," << y;
        EXPECT_NEAR(int(p >> 8 & 0xFF), rgb[1], 6) << x << "," << y;
        EXPECT_NEAR(int(p & 0xFF), rgb[2], 6) << x << "," << y;
        EXPECT_NEAR(int(p >> 24), alpha, 6) << x << "," << y;
    }
};

TEST_F(VP8VideoImageTest, PlaysOnceEvenAndOddSizes)
{
    for (auto [w, h] : {std::pair{32, 16}, std::pair{17, 9}}) {
        // 30 in the header: 1/15 second a frame.
        const std::string path = clip("c.ivf", video_test::make_ivf(w, h, {red, green, blue}));
        Kiln::VP8VideoImage image;
        image.open(path);
        EXPECT_EQ(image.GetWidth(), w);
        EXPECT_EQ(image.GetHeight(), h);
        EXPECT_NEAR(image.get_duration(), 0.2f, 1e-5);
        EXPECT_EQ(image.GetBits()[0], 0xFFFFFFFFu);
        image.SetClock(0.01f);
        EXPECT_EQ(image.GetDecodedFrames(), 1);
        expect_colour(image, w - 1, h - 1, red);
        // Two frames behind: both decode, the last one shows.
        image.SetClock(0.15f);
        EXPECT_EQ(image.GetDecodedFrames(), 3);
        expect_colour(image, 0, 0, blue);
        expect_colour(image, w - 1, h - 1, blue);
        image.SetClock(1.0f);
        EXPECT_EQ(image.GetPlayMode(), Kiln::VideoImage::PlayStopped);
        expect_colour(image, w / 2, h / 2, blue);
    }
}

TEST_F(VP8VideoImageTest, LoopsAndSeeksBack)
{
    const std::string path = clip("loop.ivf", video_test::make_ivf(16, 16, {red, green, blue}));
    Kiln::VP8VideoImage image;
    image.SetPlayMode(Kiln::VideoImage::PlayLoop);
    image.open(path);
    image.SetClock(0.15f);
    expect_colour(image, 0, 0, blue);
    // Past the end the video starts again from its first frame.
    image.SetClock(0.25f);
    EXPECT_EQ(image.GetPlayMode(), Kiln::VideoImage::PlayLoop);
    EXPECT_EQ(image.GetDecodedFrames(), 1);
    expect_colour(image, 0, 0, red);
    image.SetClock(0.33f);
    expect_colour(image, 0, 0, green);
    // Going back reopens the file and decodes up to the new position.
    image.SetClock(0.32f);
    expect_colour(image, 0, 0, green);
    EXPECT_EQ(image.GetDecodedFrames(), 2);
    image.SetClock(0.30f);
    expect_colour(image, 0, 0, red);
    EXPECT_EQ(image.GetDecodedFrames(), 1);
    // The update follows the clock the owner moved.
    image.update();
    EXPECT_EQ(image.GetDecodedFrames(), 1);
}

TEST_F(VP8VideoImageTest, EachClockStepCountsOnce)
{
    // 1/15 second a frame: red until 0.067, green until 0.133, then blue.
    const std::string path = clip("steps.ivf", video_test::make_ivf(16, 16, {red, green, blue}));
    {
        Kiln::VP8VideoImage image;
        image.open(path);
        image.SetClock(0.05f);
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.05f);
        // The clock has not moved since it was set: nothing more to play.
        image.update();
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.05f);
        EXPECT_EQ(image.GetDecodedFrames(), 1);
        expect_colour(image, 0, 0, red);
        image.SetClock(0.1f);
        image.update();
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.1f);
        expect_colour(image, 0, 0, green);
        // Back in time: reopened at the new position, which an update keeps.
        image.SetClock(0.05f);
        image.update();
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.05f);
        expect_colour(image, 0, 0, red);
    }
    {
        // A loop restarts at position 0 while the clock is at 0.25; the
        // clock set back to 0.1 goes before the video's start, which puts
        // the video at the clock, and the update leaves it there.
        Kiln::VP8VideoImage image;
        image.SetPlayMode(Kiln::VideoImage::PlayLoop);
        image.open(path);
        image.SetClock(0.25f);
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.0f);
        image.SetClock(0.1f);
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.1f);
        image.update();
        EXPECT_FLOAT_EQ(image.GetPosition(), 0.1f);
        EXPECT_EQ(image.GetDecodedFrames(), 2);
        expect_colour(image, 0, 0, green);
    }
}

TEST_F(VP8VideoImageTest, AlphaCompanionAndAlphaOnly)
{
    const std::string path = clip("fx.ivf", video_test::make_ivf(18, 10, {red, red}));
    Kiln::VP8VideoImage opaque;
    opaque.open(path);
    opaque.SetClock(0.01f);
    expect_colour(opaque, 17, 9, red, 255);

    clip("_fx.ivf", video_test::make_ivf(18, 10, {grey, grey}));
    Kiln::VP8VideoImage masked;
    masked.open(path);
    ASSERT_NE(masked.GetAlphaStream(), nullptr);
    masked.SetClock(0.01f);
    expect_colour(masked, 17, 9, red, 130);
    expect_colour(masked, 0, 0, red, 130);

    Kiln::VP8VideoImage alphaOnly;
    alphaOnly.SetAlphaStream(true);
    alphaOnly.open(folder.string() + "/_fx.ivf");
    EXPECT_EQ(alphaOnly.GetColorStream(), nullptr);
    alphaOnly.SetClock(0.01f);
    const uint32_t p = alphaOnly.GetBits()[5];
    EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(int(p >> 24), 130, 4);
}

TEST_F(VP8VideoImageTest, StopAndEmptyVideosEndCleanly)
{
    const std::string path = clip("s.ivf", video_test::make_ivf(16, 16, {red, green}));
    Kiln::VP8VideoImage image;
    image.open(path);
    image.SetClock(0.01f);
    image.stop();
    // Stopped: the clock moves on and nothing is read.
    image.SetClock(0.5f);
    image.update();
    EXPECT_EQ(image.GetDecodedFrames(), 0);
    expect_colour(image, 0, 0, red);
    image.open(path);
    image.SetClock(0.6f);
    EXPECT_GT(image.GetDecodedFrames(), 0);

    // No frames at all, looping, at position 0: the update returns.
    const std::string empty = clip("e.ivf", video_test::make_ivf_records(30, 1, 0, {}));
    for (int mode : {Kiln::VideoImage::PlayOnce, Kiln::VideoImage::PlayLoop}) {
        Kiln::VP8VideoImage none;
        none.SetPlayMode(mode);
        none.open(empty);
        EXPECT_EQ(none.get_duration(), 0.0f);
        none.SetClock(0.0f);
        none.update();
        none.SetClock(-1.0f);
        none.SetClock(2.0f);
        EXPECT_EQ(none.GetDecodedFrames(), 0);
        EXPECT_EQ(none.GetBits()[0], 0xFFFFFFFFu);
    }

    // A truncated clip plays what it has, then stops or loops.
    std::string bytes = video_test::make_ivf(16, 16, {red, green, blue});
    bytes.resize(bytes.size() - 5);
    const std::string cutPath = clip("cut.ivf", bytes);
    for (int mode : {Kiln::VideoImage::PlayOnce, Kiln::VideoImage::PlayLoop}) {
        Kiln::VP8VideoImage cut;
        cut.SetPlayMode(mode);
        cut.open(cutPath);
        cut.SetClock(0.1f);
        cut.SetClock(5.0f);
        expect_colour(cut, 0, 0, mode == Kiln::VideoImage::PlayOnce ? green : red);
        EXPECT_EQ(cut.GetPlayMode(), mode == Kiln::VideoImage::PlayOnce ? 0 : mode);
    }
}

TEST_F(VP8VideoImageTest, CountsDecodeTime)
{
    Kiln::take_video_decode_ms();
    const std::string path = clip("t.ivf", video_test::make_ivf(64, 64, {red, green}));
    Kiln::VP8VideoImage image;
    image.open(path);
    image.SetClock(0.01f);
    EXPECT_GE(Kiln::peek_video_decode_ms(), 0);
    EXPECT_THROW(image.open(folder.string() + "/missing.ivf"), std::runtime_error);
}

} // namespace
