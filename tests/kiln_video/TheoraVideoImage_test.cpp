#include "VideoClips.h"
#include "TestFiles.h"
#include "kiln_base/MemoryPak.h"

#include "kiln/video/PakTheoraFileDataSource.h"
#include "kiln/video/TheoraVideoImage.h"
#include "theora_kit/TheoraVideoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using video_test::Yuv;

using video_test::blue;
using video_test::green;
using video_test::red;

// Four frames of each colour at 25 frames a second: 0.48 seconds.
std::vector<Yuv> twelve_frames()
{
    std::vector<Yuv> frames;
    for (Yuv c : {red, green, blue})
        frames.insert(frames.end(), 4, c);
    return frames;
}

int clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

void expect_pixel(const Kiln::TheoraVideoImage& image, int x, int y, Yuv c)
{
    const int l = 298 * (c.y - 16) + 128, d = c.u - 128, e = c.v - 128;
    const int r = clamp255((l + 409 * e) >> 8), g = clamp255((l - 100 * d - 208 * e) >> 8),
              b = clamp255((l + 516 * d) >> 8);
    const uint32_t p = const_cast<Kiln::TheoraVideoImage&>(image).GetBits()[y * image.GetWidth() + x];
    EXPECT_NEAR(int(p >> 16 & 0xFF), r, 8) << x << "," << y;
    EXPECT_NEAR(int(p >> 8 & 0xFF), g, 8) << x << "," << y;
    EXPECT_NEAR(int(p & 0xFF), b, 8) << x << "," << y;
    EXPECT_EQ(p >> 24, 0xFFu);
}

// Updates until half the frame queue is ready (the worker decodes ahead).
bool wait_started(Kiln::TheoraVideoImage& image)
{
    for (int i = 0; i < 4000 && !image.IsStarted(); ++i) {
        image.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return image.IsStarted();
}

// Gives the worker time to decode ahead of the clock again: four frames, or
// all that is left of a clip that does not restart. A slow machine only
// makes it wait longer.
void settle(Kiln::TheoraVideoImage& image)
{
    for (int i = 0; i < 4000 && image.GetClip(); ++i) {
        if (image.GetClip()->getReadyFrameCount() >= 4 || image.GetClip()->isDecodedToEnd())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class TheoraVideoImageTest : public ::testing::Test
{
protected:
    fs::path folder = fs::temp_directory_path() / ("kiln_theora_" + std::to_string(::getpid()));

    void TearDown() override { fs::remove_all(folder); }

    std::string clip(const std::string& name, const std::string& bytes)
    {
        test_files::write_file(folder / name, bytes);
        return (folder / name).string();
    }
};

TEST_F(TheoraVideoImageTest, DataSourceReadsThroughTheFileFunctions)
{
    const std::string path = clip("d.ogv", "0123456789");
    Kiln::PakTheoraFileDataSource source(path);
    EXPECT_EQ(source.size(), 10u);
    EXPECT_EQ(source.name(), path);
    char buffer[8] = {};
    EXPECT_EQ(source.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    source.seek(8);
    EXPECT_EQ(source.tell(), 8u);
    EXPECT_EQ(source.read(buffer, 8), 2);

    const std::string missing = (folder / "none.ogv").string();
    try {
        Kiln::TheoraVideoImage image;
        image.open(missing);
        FAIL() << "no exception";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "Can't open video file: " + missing);
    }
}

TEST_F(TheoraVideoImageTest, PlaysFollowingTheClock)
{
    for (auto [w, h] : {std::pair{32, 16}, std::pair{17, 9}}) {
        Kiln::TheoraVideoImage image;
        image.open(clip("c.ogv", video_test::make_ogv(w, h, twelve_frames())));
        ASSERT_NE(image.GetClip(), nullptr);
        EXPECT_EQ(image.GetWidth(), w);
        EXPECT_EQ(image.GetHeight(), h);
        EXPECT_NEAR(image.get_duration(), 0.48f, 1e-4);
        EXPECT_EQ(image.GetClip()->getFpsNumerator(), 25);
        ASSERT_TRUE(wait_started(image));
        image.SetClock(0.05f);
        expect_pixel(image, w - 1, h - 1, red);
        // 0.15 seconds is within what the queue bridges: played through.
        settle(image);
        image.SetClock(0.2f);
        expect_pixel(image, 0, 0, green);
        expect_pixel(image, w - 1, h - 1, green);
        settle(image);
        image.SetClock(0.35f);
        expect_pixel(image, w / 2, h / 2, blue);
        // Without restart the clip holds at its end.
        image.SetClock(0.9f);
        expect_pixel(image, 0, 0, blue);
    }
}

TEST_F(TheoraVideoImageTest, WaitsForTheQueueThenSeeksAndRestarts)
{
    Kiln::TheoraVideoImage image;
    image.open(clip("s.ogv", video_test::make_ogv(16, 16, twelve_frames())));
    const uint32_t blank = image.GetBits()[0];
    // Until half the queue is ready nothing is shown, whatever the clock
    // says (the worker may be quick enough to have filled it already).
    const int ready = image.GetClip()->getReadyFrameCount();
    image.SetClock(0.3f);
    if (ready < 4) {
        EXPECT_FALSE(image.IsStarted());
        EXPECT_EQ(image.GetBits()[0], blank);
    }
    ASSERT_TRUE(wait_started(image));
    image.SetClock(0.02f);
    settle(image);
    image.SetClock(0.04f);
    expect_pixel(image, 0, 0, red);
    // A jump longer than 25 x 8 / 1000 seconds seeks; the frames there come
    // from the worker afterwards.
    image.SetClock(0.34f);
    EXPECT_GE(image.GetClip()->getTimePosition(), 0.34f);
    settle(image);
    image.SetClock(0.36f);
    expect_pixel(image, 0, 0, blue);

    // Back to the start: a fresh clip, which shows the first frame again.
    image.SetClock(0.0f);
    EXPECT_FALSE(image.IsStarted());
    ASSERT_NE(image.GetClip(), nullptr);
    ASSERT_TRUE(wait_started(image));
    image.SetClock(0.02f);
    expect_pixel(image, 0, 0, red);
}

TEST_F(TheoraVideoImageTest, ClipsShorterThanHalfTheQueueStart)
{
    // The queue holds 8 frames: these never fill half of it.
    const std::vector<std::vector<Yuv>> clips = {{red}, {red, green}, {red, green, blue}};
    for (const std::vector<Yuv>& frames : clips) {
        SCOPED_TRACE(frames.size());
        Kiln::TheoraVideoImage image;
        image.open(clip("short.ogv", video_test::make_ogv(16, 16, frames)));
        ASSERT_NE(image.GetClip(), nullptr);
        ASSERT_LT(frames.size(), size_t(image.GetClip()->getQueueCapacity() / 2));
        ASSERT_TRUE(wait_started(image));
        image.SetClock(0.02f);
        expect_pixel(image, 0, 0, red);
        // Each later frame at its time, and the last one held at the end.
        for (size_t i = 1; i < frames.size(); ++i) {
            image.SetClock(0.02f + 0.04f * float(i));
            expect_pixel(image, 0, 0, frames[i]);
        }
        image.SetClock(0.5f);
        expect_pixel(image, 0, 0, frames.back());
        EXPECT_NEAR(image.GetClip()->getTimePosition(), image.get_duration(), 1e-4);
    }
}

TEST_F(TheoraVideoImageTest, StaysOnTheImageClockThroughSeeksAndClockChanges)
{
    // Played once: a jump of 0.22 seconds (more than 25 x 8 / 1000) seeks
    // and lands on the clock, not a step beyond it.
    {
        Kiln::TheoraVideoImage image;
        image.open(clip("once.ogv", video_test::make_ogv(16, 16, twelve_frames())));
        ASSERT_TRUE(wait_started(image));
        image.SetClock(0.04f);
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.04f, 1e-4);
        image.SetClock(0.26f);
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.26f, 1e-4);
        settle(image);
        image.SetClock(0.27f);
        expect_pixel(image, 0, 0, green);
        // The clock did not move since: an update adds nothing.
        image.update();
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.27f, 1e-4);
        // A short step plays on from there; a step back seeks to the clock.
        image.SetClock(0.35f);
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.35f, 1e-4);
        image.SetClock(0.1f);
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.1f, 1e-4);
        settle(image);
        image.SetClock(0.11f);
        expect_pixel(image, 0, 0, red);
    }
    // Looping: a jump into a later round lands where the clock is in the
    // clip (1.13 seconds is 0.17 into the third round of 0.48 seconds).
    {
        Kiln::TheoraVideoImage image;
        image.SetPlayMode(Kiln::VideoImage::PlayLoop);
        image.open(clip("loop.ogv", video_test::make_ogv(16, 16, twelve_frames())));
        ASSERT_TRUE(wait_started(image));
        image.SetClock(0.02f);
        image.SetClock(1.13f);
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.17f, 1e-4);
        settle(image);
        image.SetClock(1.135f);
        expect_pixel(image, 0, 0, green);
        image.update();
        EXPECT_NEAR(image.GetClip()->getTimePosition(), 0.175f, 1e-4);
    }
}

TEST_F(TheoraVideoImageTest, LoopsAndPlayStates)
{
    Kiln::TheoraVideoImage image;
    image.SetPlayMode(Kiln::VideoImage::PlayLoop);
    image.open(clip("l.ogv", video_test::make_ogv(16, 16, twelve_frames())));
    ASSERT_TRUE(image.GetClip()->getAutoRestart());
    ASSERT_TRUE(wait_started(image));
    for (float t = 0.05f; t < 0.5f; t += 0.05f) {
        image.SetClock(t);
        settle(image);
    }
    // 0.5 seconds is 0.02 into the second round.
    image.SetClock(0.55f);
    expect_pixel(image, 0, 0, red);

    image.set_play_state(2);
    EXPECT_TRUE(image.GetClip()->isPaused());
    const float held = image.GetClip()->getTimePosition();
    image.SetClock(0.6f);
    EXPECT_EQ(image.GetClip()->getTimePosition(), held);
    image.set_play_state(1);
    EXPECT_FALSE(image.GetClip()->getAutoRestart());
    EXPECT_FALSE(image.GetClip()->isPaused());
    image.set_play_state(0);
    EXPECT_TRUE(image.GetClip()->isPaused());
    EXPECT_EQ(image.GetClip()->getTimePosition(), 0.0f);
    image.set_play_state(3);
    EXPECT_TRUE(image.GetClip()->getAutoRestart());
    image.set_play_state(7);

    image.stop();
    EXPECT_EQ(image.GetClip(), nullptr);
    EXPECT_EQ(image.get_duration(), 0.0f);
    image.SetClock(1.0f);
    image.update();
    image.set_play_state(1);
}

TEST_F(TheoraVideoImageTest, AlphaOnlyAndFromAnArchive)
{
    kiln_test::MemoryPak pak;
    pak.data = video_test::make_ogv(16, 8, twelve_frames());
    Kiln::TheoraVideoImage image;
    image.SetAlphaStream(true);
    image.open("videos\\clip.ogv");
    ASSERT_NE(image.GetClip(), nullptr);
    ASSERT_TRUE(wait_started(image));
    image.SetClock(0.02f);
    const uint32_t p = image.GetBits()[3];
    EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(int(p >> 24), (298 * (81 - 16) + 128) >> 8, 8);
    EXPECT_EQ(image.GetClip()->getOutputMode(), TH_OUTPUT_WHITE_LUMA_ALPHA);
}

TEST_F(TheoraVideoImageTest, BrokenClipsLeaveNoClip)
{
    std::string good = video_test::make_ogv(16, 16, twelve_frames());
    const std::vector<std::string> broken = {
        "",
        "OggS" + std::string(100, '\x01'),
        good.substr(0, 60),
        std::string(4000, 'x'),
    };
    for (const std::string& bytes : broken) {
        Kiln::TheoraVideoImage image;
        ::testing::internal::CaptureStderr();
        image.open(clip("b.ogv", bytes));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("b.ogv"), std::string::npos);
        EXPECT_EQ(image.GetClip(), nullptr);
        EXPECT_EQ(image.get_duration(), 0.0f);
        image.SetClock(0.5f);
        image.update();
        image.set_play_state(3);
        image.stop();
    }
    // Cut inside the frames: plays what is there, and loops over it.
    Kiln::TheoraVideoImage cut;
    cut.SetPlayMode(Kiln::VideoImage::PlayLoop);
    cut.open(clip("cut.ogv", good.substr(0, good.size() - 20)));
    ASSERT_NE(cut.GetClip(), nullptr);
    EXPECT_GT(cut.get_duration(), 0.2f);
    EXPECT_LT(cut.get_duration(), 0.48f);
    ASSERT_TRUE(wait_started(cut));
    for (int i = 0; i < 20; ++i) {
        cut.SetClock(0.05f * float(i + 1));
        settle(cut);
    }
    expect_pixel(cut, 0, 0, red);
}

TEST(TheoraVideoManager, OneWorkerAndClipLifetimes)
{
    TheoraVideoManager* manager = TheoraVideoManager::obtain();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TheoraVideoManager::obtain(), manager);
    EXPECT_EQ(TheoraVideoManager::instance(), manager);
    EXPECT_EQ(manager->getWorkerCount(), 1);
    EXPECT_EQ(manager->createVideoClip(nullptr), nullptr);
    const int before = manager->getClipCount();
    {
        Kiln::TheoraVideoImage a, b;
        const fs::path path =
            fs::temp_directory_path() / ("kiln_theora_m_" + std::to_string(::getpid()) + ".ogv");
        test_files::write_file(path, video_test::make_ogv(16, 16, twelve_frames()));
        a.open(path.string());
        b.open(path.string());
        EXPECT_EQ(manager->getClipCount(), before + 2);
        // The queue fills to its capacity and no further.
        for (int i = 0; i < 400 && a.GetClip()->getReadyFrameCount() < 8; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(a.GetClip()->getReadyFrameCount(), 8);
        fs::remove(path);
    }
    EXPECT_EQ(manager->getClipCount(), before);
}

} // namespace
