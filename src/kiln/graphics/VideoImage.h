#pragma once
// Kiln::VideoImage: the memory image base of the video images. It keeps the
// playback clock, the play mode and whether the alpha comes from a second
// stream, and declares the playback operations the video classes implement.
// A new video image is marked opaque and its alpha never scanned. With it
// lie the two helpers of the video decoders: a little-endian word reader
// and the YCbCr to RGB lookup tables.

#include "kiln/graphics/MemoryImage.h"

#include <cstdint>
#include <string>

namespace Kiln {

class VideoImage : public MemoryImage
{
public:
    enum PlayMode
    {
        PlayStopped = 0,
        PlayOnce = 1,
        PlayPaused = 2,
        PlayLoop = 3,
    };

    VideoImage();

    // The video advances itself by the difference between the new clock and
    // the previous one, which seek receives.
    void SetClock(float t);
    float GetClock() const { return mClock; }
    void SetPlayMode(int mode) { mPlayMode = mode; }
    int GetPlayMode() const { return mPlayMode; }
    void SetAlphaStream(bool on) { mAlphaStream = on; }
    bool HasAlphaStream() const { return mAlphaStream; }

    // Seconds.
    virtual float get_duration() = 0;
    virtual void open(const std::string& fileName) = 0;
    virtual void stop() = 0;
    virtual void seek(float previousClock) = 0;
    virtual void update() = 0;
    virtual void set_play_state(int state) = 0;

protected:
    float mClock = 0;
    float mPreviousClock = -1;
    int mPlayMode = PlayOnce;
    bool mAlphaStream = false;
};

// The process-wide count of milliseconds spent decoding video frames since
// the last take, for the developer statistics. Main thread only.
void add_video_decode_ms(int milliseconds);
int peek_video_decode_ms();
// The count, which starts again from 0.
int take_video_decode_ms();

// The little-endian value of four bytes.
uint32_t read_le32(const uint8_t* bytes);

// ITU-R BT.601 studio range (luma 16-235, chroma centred on 128), chroma
// factors divided by the luma factor 1.164, the luma scaling left to the
// clamping table. Filled once by InitYCbCrTables.
struct YCbCrTables
{
    int32_t redFromCr[256] = {};
    int32_t greenFromCb[256] = {}; // 16.16, rounding half included
    int32_t greenFromCr[256] = {}; // 16.16
    int32_t blueFromCb[256] = {};
    uint8_t clamp[709] = {}; // index j + 227 for j in -227..481

    uint8_t Clamp(int j) const { return clamp[j + 227]; }
};

void InitYCbCrTables();
const YCbCrTables& GetYCbCrTables();

} // namespace Kiln
