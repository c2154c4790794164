/*
 * Turns the owner's clock into a position in the video, decodes up to it and shows the newest
 * frame. Both update and seek move the position and then call decode, which reads colour and alpha
 * in step and copies once at the end. Streams only run forward, so going back or looping reopens
 * the files and decodes again from frame 0. Reopening leaves the position alone; whoever restarts
 * must set it.
 */
#include "kiln/video/VP8VideoImage.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "orvel/Clock.h"
#include "orvel/Profiler.h"

namespace Kiln {

VP8VideoImage::~VP8VideoImage() = default;

void VP8VideoImage::open(const std::string& path)
{
    mFilePath = path;
    VP8Stream* sized = nullptr;
    if (HasAlphaStream()) {
        mColor.reset();
        mAlpha = std::make_unique<VP8Stream>(path);
        sized = mAlpha.get();
    } else {
        mColor = std::make_unique<VP8Stream>(path);
        const size_t slash = path.find_last_of("/\\");
        // For "video/intro.ivf" the alpha file is "video/_intro.ivf"; a name without a folder just
        // gets the underscore in front.
        const size_t name = slash == std::string::npos ? 0 : slash + 1;
        const std::string alphaPath = path.substr(0, name) + "_" + path.substr(name);
        if (pak_file_exists(alphaPath.c_str()))
            mAlpha = std::make_unique<VP8Stream>(alphaPath);
        else
            mAlpha.reset();
        sized = mColor.get();
    }
    mWidth = sized->width();
    mHeight = sized->height();
    mDuration = sized->duration();
    mFrameDuration = sized->frame_duration();
    if (mAlpha)
        mAlpha->set_alpha_mode(true);
    Create(mWidth, mHeight);
    // Neither conversion writes all four bytes of a pixel: colour keeps this opaque alpha when
    // there is no alpha file, and an alpha-only video keeps this white.
    FillRect(Rect(0, 0, mWidth, mHeight), Color(255, 255, 255, 255), 0);
    // Matches no frame number, so the next decode attempts a copy even if the frame number equals
    // one copied before.
    mLastCopiedFrame = -1;
}

void VP8VideoImage::stop()
{
    if (mColor)
        mColor->close();
    if (mAlpha)
        mAlpha->close();
    mNextFrame = 0;
    mFrameDuration = 0;
}

bool VP8VideoImage::is_playing() const
{
    return (mColor && mColor->is_open()) || (mAlpha && mAlpha->is_open());
}

void VP8VideoImage::restart()
{
    stop();
    open(mFilePath);
}

void VP8VideoImage::update()
{
    if (!is_playing())
        return;
    mPosition += mClock - mLastTime;
    decode();
    mLastTime = mClock;
}

void VP8VideoImage::seek(float previousClock)
{
    if (!is_playing())
        return;
    // At position 5, a clock going from 10 to 8 gives 3, so the video restarts and decodes up to
    // 3. A result below 0 takes the clock's own value instead.
    const float position = mPosition + (mClock - previousClock);
    if (position < 0) {
        restart();
        mPosition = mClock;
    } else if (position < mPosition) {
        restart();
        mPosition = position;
    } else {
        mPosition = position;
    }
    // The step is taken: the next update counts only what the clock moves
    // after this.
    mLastTime = mClock;
    decode();
}

void VP8VideoImage::decode()
{
    orvel::ProfileScope scope("VP8VideoImage::do_update");
    // Frame n is due at n times the frame time. At 0.04 s per frame and position 0.1, frames 0, 1
    // and 2 are read and the loop ends because frame 3 is due at 0.12.
    while (float(mNextFrame) * mFrameDuration <= mPosition) {
        bool read = true;
        // Frames already overtaken by the position are decoded without being timed. In that
        // example only frame 2 adds to the decode time.
        if (mPosition > float(mNextFrame + 1) * mFrameDuration) {
            if (mColor)
                read = mColor->read_frame();
            // The read comes before the && so that alpha advances even when colour has ended. The
            // video ends as soon as either stream does.
            if (mAlpha)
                read = mAlpha->read_frame() && read;
        } else {
            const uint64_t start = orvel::clock_ticks();
            if (mColor)
                read = mColor->read_frame();
            if (mAlpha)
                read = mAlpha->read_frame() && read;
            add_video_decode_ms(int(orvel::ticks_to_milliseconds(orvel::clock_ticks() - start)));
        }
        if (read) {
            ++mNextFrame;
            continue;
        }
        // The end of the video. Only a looping video that showed frames
        // restarts; a video without frames, or one played once, stops here
        // instead of reading its end again for ever.
        const bool hadFrames = mNextFrame > 0;
        if (mPlayMode == PlayOnce)
            mPlayMode = PlayStopped;
        if (mPlayMode != PlayLoop || !hadFrames)
            break;
        restart();
        // Only frame 0 is due at position 0, so the loop reads one frame and leaves; time past the
        // end is not carried over.
        mPosition = 0;
        mLastTime = mClock;
        if (mPosition > 0)
            break;
    }
    if (mNextFrame != mLastCopiedFrame) {
        orvel::ProfileScope copy(HasAlphaStream() ? "VP8VideoImage::copy_to_texture_alpha_mode"
                                                  : "VP8VideoImage::copy_to_texture");
        if (mColor)
            mColor->copy_frame(this);
        if (mAlpha)
            mAlpha->copy_frame(this);
        mLastCopiedFrame = mNextFrame;
    }
}

} // namespace Kiln
