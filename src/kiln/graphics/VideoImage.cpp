/*
 * Moves a video's clock, tallies decode time in a counter that taking resets, and builds the
 * colour conversion tables once, on first use from whichever thread.
 */
#include "kiln/graphics/VideoImage.h"

#include <mutex>

namespace Kiln {

VideoImage::VideoImage()
{
    SetAlphaFlags(false, false);
}

void VideoImage::SetClock(float t)
{
    mPreviousClock = mClock;
    mClock = t;
    // Runs after both clocks are updated, so an override sees the new time in mClock; the first
    // call passes 0, not -1.
    seek(mPreviousClock);
}

namespace {

int decode_ms = 0;

} // namespace

void add_video_decode_ms(int milliseconds)
{
    decode_ms += milliseconds;
}

int peek_video_decode_ms()
{
    return decode_ms;
}

int take_video_decode_ms()
{
    const int ms = decode_ms;
    decode_ms = 0;
    return ms;
}

uint32_t read_le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

namespace {

YCbCrTables tables;
std::once_flag tables_filled;

} // namespace

void InitYCbCrTables()
{
    std::call_once(tables_filled, [] {
        for (int c = 0; c < 256; ++c) {
            const int d = c - 128;
            tables.redFromCr[c] = (d * 89858 + 32768) >> 16;
            // Only this green term carries the rounding half, so the two green terms round once
            // when summed.
            tables.greenFromCb[c] = 32768 - d * 22014;
            tables.greenFromCr[c] = -d * 45773;
            tables.blueFromCb[c] = (d * 113618 + 32768) >> 16;
        }
        // Luma 0-255 plus the blue term spans -222 to 475, inside this range.
        for (int j = -227; j <= 481; ++j) {
            const int v = (j - 16) * 76283 + 32768;
            tables.clamp[j + 227] = uint8_t(v < 0 ? 0 : v < 0x1000000 ? v >> 16 : 255);
        }
    });
}

const YCbCrTables& GetYCbCrTables()
{
    InitYCbCrTables();
    return tables;
}

} // namespace Kiln
