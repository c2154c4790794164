#include "kiln/video/TheoraVideoImage.h"

#include "kiln/base/Rect.h"
#include "kiln/video/PakTheoraFileDataSource.h"
#include "theora_kit/TheoraVideoManager.h"

#include <cstring>

namespace Kiln {

TheoraVideoImage::~TheoraVideoImage()
{
    stop();
}

float TheoraVideoImage::get_duration()
{
    return mClip ? mClip->getDuration() : 0.0f;
}

void TheoraVideoImage::open(const std::string& path)
{
    // A clip still held would stay with the manager for the rest of its life.
    stop();
    mPath = path;
    mFilePath = path;
    mStarted = false;
    if (!mManager)
        mManager = TheoraVideoManager::obtain();
    auto* source = new PakTheoraFileDataSource(path);
    mClip = mManager->createVideoClip(source, TH_OUTPUT_ARGB, 0, 0);
    if (!mClip)
        return;
    if (mPlayMode == PlayLoop)
        mClip->setAutoRestart(true);
    Create(mClip->getWidth(), mClip->getHeight());
}

void TheoraVideoImage::stop()
{
    if (!mClip || !mManager)
        return;
    mManager->destroyVideoClip(mClip);
    mClip = nullptr;
    mManager = nullptr;
}

bool TheoraVideoImage::ready_to_start()
{
    if (mStarted)
        return true;
    // A clip shorter than half the queue starts once all of it is decoded.
    if (mClip->getReadyFrameCount() < mClip->getQueueCapacity() / 2 && !mClip->isDecodedToEnd())
        return false;
    mStarted = true;
    return true;
}

void TheoraVideoImage::update()
{
    if (!mClip || !mManager || !ready_to_start())
        return;
    if (mClock != mLastTime)
        seek(mPreviousClock);
}

void TheoraVideoImage::seek(float)
{
    if (!mClip || !mManager || !ready_to_start())
        return;
    const float t = mClock;
    if (t == mLastTime)
        return;
    if (t > mLastTime) {
        // A jump longer than the queue could bridge is sought rather than
        // decoded through; the seek puts the clip's timer at t already, so
        // it is not advanced by the step as well.
        if (float(mClip->getFpsNumerator() * mClip->getQueueCapacity()) / 1000.0f < t - mLastTime) {
            mClip->seek(t);
            mClip->update(0);
        } else {
            mClip->update(t - mLastTime);
        }
        mLastTime = t;
    } else {
        if (t <= 0.01f) {
            stop();
            open(mPath);
            if (!mClip)
                return;
        }
        mClip->seek(t);
        mLastTime = t;
        mClip->update(0);
    }
    copy_frame();
}

void TheoraVideoImage::set_play_state(int state)
{
    if (!mClip || !mManager)
        return;
    switch (state) {
    case 0:
        mClip->stop();
        break;
    case 1:
        mClip->setAutoRestart(false);
        mClip->play();
        break;
    case 2:
        mClip->pause();
        break;
    case 3:
        mClip->setAutoRestart(true);
        mClip->play();
        break;
    default:
        break;
    }
}

void TheoraVideoImage::copy_frame()
{
    if (!mClip)
        return;
    mClip->setOutputMode(HasAlphaStream() ? TH_OUTPUT_WHITE_LUMA_ALPHA : TH_OUTPUT_ARGB);
    TheoraVideoFrame* frame = mClip->getNextFrame();
    Image::Lock lock(this, Rect(0, 0, mWidth, mHeight), 0);
    if (!frame)
        return;
    if (lock.mBits && frame->pixels.size() >= size_t(mWidth) * size_t(mHeight)) {
        auto* row = reinterpret_cast<uint8_t*>(lock.mBits);
        for (int y = 0; y < mHeight; ++y, row += lock.mPitch)
            std::memcpy(row, frame->getBuffer() + size_t(y) * size_t(mWidth), size_t(mWidth) * 4);
    }
    mClip->popFrame();
}

} // namespace Kiln
