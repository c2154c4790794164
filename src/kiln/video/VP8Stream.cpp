/*
 * Reads an IVF file frame by frame, decodes the VP8 data and writes the latest picture into an
 * image. Opening parses the header, settles the frame time and duration, and sets up the decoder
 * last. After that, several read_frame calls may precede one copy_frame, but no frame may be
 * skipped, because later ones build on the decoder's state. Failures while opening close the file
 * and throw; a refused frame makes read_frame return false and leaves a message.
 */
#include "kiln/video/VP8Stream.h"

#include "kiln/base/Rect.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/VideoImage.h"
#include "kiln/video/YuvToArgb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <vpx/vp8dx.h>

namespace Kiln {

namespace {

uint16_t le16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

} // namespace

VP8Stream::VP8Stream(const std::string& path)
{
    open(path);
}

VP8Stream::~VP8Stream()
{
    close();
}

// Closes before throwing because a constructor that throws never runs its destructor, which would
// leave the file open.
void VP8Stream::fail(const std::string& text)
{
    close();
    throw std::runtime_error(text);
}

void VP8Stream::open(const std::string& path)
{
    close();
    mPath = path;
    mError.clear();
    InitYCbCrTables();
    mFile = pak_file_open(path.c_str(), "rb");
    if (mFile) {
        pak_file_seek(mFile, 0, SEEK_END);
        mFileSize = std::max<int32_t>(pak_file_tell(mFile), 0);
        pak_file_seek(mFile, 0, SEEK_SET);
    }
    read_header();
    // A header with a frame count of 0 gives no duration, so the frames are counted. Counting
    // moves the file position away from the first frame; reopening and reading the header again
    // puts it back. That second header read also sets the duration to 0 again, so it is assigned
    // once more afterwards.
    if (mDuration == 0) {
        const int count = count_frames();
        mDuration = mFrameDuration * float(count);
        pak_file_close(mFile);
        mFile = pak_file_open(path.c_str(), "rb");
        read_header();
        mDuration = mFrameDuration * float(count);
    }
    if (vpx_codec_dec_init(&mDecoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        fail("Failed to initialize decoder");
    // Set only after the decoder is initialized, so that a close on an earlier failure does not
    // destroy a context that was never set up.
    mDecoderReady = true;
    mIterator = nullptr;
}

void VP8Stream::read_header()
{
    uint8_t header[32];
    if (!mFile || pak_file_read(header, 1, 32, mFile) != 32 || header[0] != 'D' || header[1] != 'K' ||
        header[2] != 'I' || header[3] != 'F')
        fail(mPath + " is not an IVF file.");
    if (le16(header + 4) != 0)
        std::fputs("Error: Unrecognized IVF version! This file may not decode properly.", stderr);
    mWidth = le16(header + 12);
    mHeight = le16(header + 14);
    const uint32_t rate = read_le32(header + 16);
    const uint32_t scale = read_le32(header + 20);
    const int32_t count = int32_t(read_le32(header + 24));

    // With a millisecond time base the rate says nothing about the frame time, so it is estimated
    // from the stamps of up to ten frames. Ten headers ending at stamp 297 span nine intervals:
    // 0.297 / 9 = 0.033 s. With fewer than two headers, or a last stamp of 0, 0.03 s stays.
    if (scale == 1 && rate == 1000) {
        mFrameDuration = 0.03f;
        const int32_t start = pak_file_tell(mFile);
        int headers = 0;
        uint32_t stamp = 0;
        uint8_t frame[12];
        while (headers < 10 && pak_file_read(frame, 1, 12, mFile) == 12) {
            ++headers;
            stamp = read_le32(frame + 4) * 1000u / 1000u;
            // Without the limit, a size above INT32_MAX would turn negative and seek backwards.
            pak_file_seek(mFile, int32_t(std::min<uint32_t>(read_le32(frame), INT32_MAX)), SEEK_CUR);
        }
        if (stamp > 0 && headers >= 2)
            mFrameDuration = (float(stamp) / 1000.0f) / float(headers - 1);
        // Back to the first frame header, where read_frame and count_frames expect to begin.
        pak_file_seek(mFile, start, SEEK_SET);
    } else {
        // The rate is halved in whole numbers: rate 60 with scale 1 gives 1/30 s. Rates 0 and 1
        // halve to 0, and the division then yields infinity or NaN, which the check below refuses.
        mFrameDuration = float(scale) / float(rate / 2);
    }
    // A zero or endless frame time would stall or spin the image's decoding
    // loop, so such a header is refused like a foreign file.
    if (!std::isfinite(mFrameDuration) || mFrameDuration <= 0)
        fail(mPath + " has no usable frame rate.");
    mDuration = float(count) * mFrameDuration;
}

// Hops from one 12-byte frame header to the next without reading the data between them. A last
// frame that is cut short is still counted, since the count rises before its end is checked.
int VP8Stream::count_frames()
{
    int count = 0;
    uint8_t frame[12];
    while (pak_file_read(frame, 1, 12, mFile) == 12) {
        ++count;
        const uint32_t size = read_le32(frame);
        // Added in 64 bits, as a 32-bit sum could wrap and pass the test against the file size.
        const int64_t next = int64_t(pak_file_tell(mFile)) + size;
        if (next > mFileSize)
            break;
        pak_file_seek(mFile, int32_t(next), SEEK_SET);
    }
    return count;
}

// The file handle tells whether there is anything to close, so repeated calls do nothing. The
// decoder never exists without an open file. Sizes, durations and the error text stay readable
// afterwards.
void VP8Stream::close()
{
    if (!mFile)
        return;
    pak_file_close(mFile);
    mFile = nullptr;
    if (mDecoderReady)
        vpx_codec_destroy(&mDecoder);
    mDecoderReady = false;
}

bool VP8Stream::read_frame()
{
    // A missing or partial header is the normal end of the stream, so no error text is set.
    if (!mFile || pak_file_read(mFrameHeader, 1, 12, mFile) != 12)
        return false;
    const uint32_t size = read_le32(mFrameHeader);
    const int64_t left = mFileSize - pak_file_tell(mFile);
    if (size > max_frame_bytes || int64_t(size) > left) {
        mError =
            mPath + ": a frame of " + std::to_string(size) + " bytes " +
            (size > max_frame_bytes ? "is larger than any video frame" : "runs past the end of the file");
        std::fprintf(stderr, "%s\n", mError.c_str());
        return false;
    }
    // The buffer only grows and is reused, so bytes from an older frame may follow the current
    // one; the calls below therefore pass the count read, not the buffer's size.
    if (mFrame.size() < size)
        mFrame.resize(size);
    const int got = size ? pak_file_read(mFrame.data(), 1, int(size), mFile) : 0;
    // The image is sized from the file's header, so a key frame announcing a
    // larger picture can only be broken or hostile: it would make the decoder
    // allocate and clear up to 16383 x 16383 pixels for nothing.
    vpx_codec_stream_info_t info{};
    // libvpx refuses to fill the structure unless the caller states its size, and the picture size
    // check would then never apply.
    info.sz = sizeof(info);
    if (got > 0 &&
        vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), mFrame.data(), unsigned(got), &info) == VPX_CODEC_OK &&
        info.is_kf && (int(info.w) > mWidth || int(info.h) > mHeight)) {
        mError = mPath + ": a frame of " + std::to_string(info.w) + "x" + std::to_string(info.h) +
                 " is larger than the video's " + std::to_string(mWidth) + "x" + std::to_string(mHeight);
        std::fprintf(stderr, "%s\n", mError.c_str());
        return false;
    }
    // The result is not examined: a frame the decoder rejects still counts as read, so the
    // caller's frame number keeps step with the file.
    vpx_codec_decode(&mDecoder, mFrame.data(), unsigned(std::max(got, 0)), nullptr, 1);
    return true;
}

bool VP8Stream::copy_frame(Image* image)
{
    if (!mDecoderReady || !image)
        return false;
    // A null iterator asks for the first picture of the latest decode; a leftover one would ask
    // for the picture after it.
    mIterator = nullptr;
    const vpx_image_t* picture = vpx_codec_get_frame(&mDecoder, &mIterator);
    if (!picture)
        return false;
    // Other pixel layouts leave the image as it was, yet the answer is true because a picture was
    // there.
    if (picture->fmt != VPX_IMG_FMT_I420)
        return true;
    YuvPlanes planes;
    planes.y = picture->planes[VPX_PLANE_Y];
    planes.u = picture->planes[VPX_PLANE_U];
    planes.v = picture->planes[VPX_PLANE_V];
    planes.yStride = picture->stride[VPX_PLANE_Y];
    planes.uStride = picture->stride[VPX_PLANE_U];
    planes.vStride = picture->stride[VPX_PLANE_V];
    // The image may be smaller than the picture (an alpha clip of another
    // size): only the part they share is written.
    planes.width = std::min<int>(int(picture->d_w), image->GetWidth());
    planes.height = std::min<int>(int(picture->d_h), image->GetHeight());
    if (planes.width <= 0 || planes.height <= 0)
        return true;
    // The colour conversion keeps every alpha byte (an alpha clip may own
    // them), which the lock tells the image so that it need not scan them.
    Image::Lock lock(image, Rect(0, 0, planes.width, planes.height),
                     mAlphaMode ? 0 : Image::Lock::kKeepsAlpha);
    if (!lock.mBits)
        return true;
    if (mAlphaMode)
        yuv_to_alpha(planes, lock.mBits, lock.mPitch);
    else
        yuv_to_rgb(planes, lock.mBits, lock.mPitch);
    return true;
}

} // namespace Kiln
