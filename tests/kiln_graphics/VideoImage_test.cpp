/*
 * Checks a video image's clock through a stub whose seek only notes its argument, the process-wide
 * decode-time counter, and the fixed-point tables behind the YCbCr conversion.
 */
#include "kiln/graphics/VideoImage.h"

#include <gtest/gtest.h>

namespace {

struct FakeVideo : Kiln::VideoImage
{
    // A value the clock does not take here, so a seek called with 0 differs from no seek.
    float seeked = -100;
    float get_duration() override { return 0; }
    void open(const std::string&) override {}
    void stop() override {}
    void seek(float previous) override { seeked = previous; }
    void update() override {}
    void set_play_state(int) override {}
};

TEST(VideoImage, ClockAndFlags)
{
    FakeVideo video;
    EXPECT_EQ(video.GetClock(), 0.0f);
    EXPECT_EQ(video.GetPlayMode(), Kiln::VideoImage::PlayOnce);
    EXPECT_TRUE(video.mForced);
    EXPECT_FALSE(video.mHasAlpha);
    video.SetClock(2.5f);
    EXPECT_EQ(video.seeked, 0.0f);
    video.SetClock(3.0f);
    EXPECT_EQ(video.seeked, 2.5f);
    EXPECT_EQ(video.GetClock(), 3.0f);

    const uint8_t bytes[4] = {0x44, 0x4B, 0x49, 0x46};
    EXPECT_EQ(Kiln::read_le32(bytes), 0x46494B44u);

    // Empties what earlier decoding left in the shared counter, so 3 + 4 reads as 7.
    Kiln::take_video_decode_ms();
    Kiln::add_video_decode_ms(3);
    Kiln::add_video_decode_ms(4);
    EXPECT_EQ(Kiln::peek_video_decode_ms(), 7);
    EXPECT_EQ(Kiln::take_video_decode_ms(), 7);
    EXPECT_EQ(Kiln::take_video_decode_ms(), 0);
}

TEST(VideoImage, YCbCrTables)
{
    const Kiln::YCbCrTables& t = Kiln::GetYCbCrTables();
    EXPECT_EQ(t.redFromCr[128], 0);
    EXPECT_EQ(t.redFromCr[255], (127 * 89858 + 32768) >> 16);
    EXPECT_EQ(t.blueFromCb[0], (-128 * 113618 + 32768) >> 16);
    // Not shifted down like red and blue: the entry holds a half in 16.16 fixed point.
    EXPECT_EQ(t.greenFromCb[128], 32768);
    EXPECT_EQ(t.Clamp(16), 0);
    EXPECT_EQ(t.Clamp(235), 255);
    EXPECT_EQ(t.Clamp(-227), 0);
    EXPECT_EQ(t.Clamp(481), 255);
    EXPECT_EQ(t.Clamp(126), ((126 - 16) * 76283 + 32768) >> 16);
}

} // namespace
