#pragma once
// Kiln::VP8Stream: VP8 frames from an IVF file, read through the pack-archive
// file functions and decoded by libvpx. The picture goes into a 32-bit image
// as colour, or in alpha mode into its alpha bytes only.
//
// Frame sizes come from the file, so each one is checked against the bytes
// left in the file and against max_frame_bytes before anything is allocated;
// a frame that fails the check ends the stream with a message in error().

#include "kiln/base/PakFile.h"
#include "kiln/video/VideoStream.h"

#include <cstdint>
#include <string>
#include <vector>

#include <vpx/vpx_decoder.h>

namespace Kiln {

class VP8Stream : public VideoStream
{
public:
    // Far above any compressed VP8 frame of a picture the game can show.
    static constexpr uint32_t max_frame_bytes = 32u << 20;

    VP8Stream() = default;
    // Opens at once; throws as open does.
    explicit VP8Stream(const std::string& path);
    ~VP8Stream() override;
    VP8Stream(const VP8Stream&) = delete;
    VP8Stream& operator=(const VP8Stream&) = delete;

    void open(const std::string& path) override;
    void close() override;
    float duration() override { return mDuration; }
    float frame_duration() override { return mFrameDuration; }
    bool read_frame() override;
    bool copy_frame(Image* image) override;
    int width() override { return mWidth; }
    int height() override { return mHeight; }

    void set_alpha_mode(bool on) { mAlphaMode = on; }
    bool alpha_mode() const { return mAlphaMode; }
    bool is_open() const { return mFile != nullptr; }
    // Why the last read_frame stopped early; empty after a clean end.
    const std::string& error() const { return mError; }

private:
    void read_header();
    int count_frames();
    void fail(const std::string& text);

    bool mAlphaMode = false;
    vpx_codec_ctx_t mDecoder{};
    bool mDecoderReady = false;
    vpx_codec_iter_t mIterator = nullptr;
    uint8_t mFrameHeader[12] = {};
    PakFileHandle* mFile = nullptr;
    int64_t mFileSize = 0;
    std::vector<uint8_t> mFrame;
    float mDuration = 0;
    float mFrameDuration = 0;
    int mWidth = 0;
    int mHeight = 0;
    std::string mPath;
    std::string mError;
};

} // namespace Kiln
