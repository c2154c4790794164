#pragma once
// One clip of the Theora playback kit. The manager's worker thread decodes
// it ahead into a queue of frames; the owner's thread drives its timer with
// update and takes the frame due with getNextFrame and popFrame. Every
// public operation may be called from the owner's thread while the worker
// runs; seek and setOutputMode wait for the frame being decoded.

#include "theora_kit/TheoraDataSource.h"
#include "theora_kit/TheoraVideoFrame.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// Output modes: the pixel layouts frames are delivered in.
enum TheoraOutputMode
{
    // Opaque white, the luma as alpha (0xAA......, 8 bits each).
    TH_OUTPUT_WHITE_LUMA_ALPHA = 3,
    // Opaque colour in the program's 32-bit layout: 0xFFRRGGBB.
    TH_OUTPUT_ARGB = 5,
};

class TheoraVideoClip
{
public:
    // Reads the headers and the clip's length from the source and takes it;
    // use TheoraVideoManager::createVideoClip, which answers null on failure.
    TheoraVideoClip(std::unique_ptr<TheoraDataSource> source, int outputMode, int queueCapacity);
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    bool isValid() const { return mValid; }
    const std::string& getError() const;
    std::string getName() const;

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    // Seconds.
    float getDuration() const { return float(mDuration); }
    int getFpsNumerator() const { return mFpsNumerator; }
    int getFpsDenominator() const { return mFpsDenominator; }
    int getQueueCapacity() const { return mQueueCapacity; }
    int getReadyFrameCount();

    void setAutoRestart(bool on) { mAutoRestart = on; }
    bool getAutoRestart() const { return mAutoRestart; }
    int getOutputMode() const { return mOutputMode; }
    void setOutputMode(int mode);

    // The timer: seconds into the clip, advanced by update while playing.
    float getTimePosition() const { return float(mTime); }
    void update(float seconds);
    void play() { mPaused = false; }
    void pause() { mPaused = true; }
    bool isPaused() const { return mPaused; }
    // Pauses and rewinds to the start.
    void stop();
    // Drops the queue and decodes again from the frame shown at seconds. A
    // clip that restarts takes a time past its end as a time in a later
    // round; one that does not holds at its end.
    void seek(float seconds);
    // True once a clip that does not restart has shown its last frame.
    bool isDone();
    // True once the worker has decoded up to the end of a clip that does not
    // restart: every frame still to be shown is in the queue, however few.
    bool isDecodedToEnd();

    // The frame due at the timer (stale ones are dropped), or null. It stays
    // valid until popFrame.
    TheoraVideoFrame* getNextFrame();
    void popFrame();

    // The worker's step: decodes one frame into the queue when there is room;
    // false when there was nothing to do.
    bool decodeNextFrame();

private:
    struct Decoder;

    void convert(TheoraVideoFrame& frame, int mode) const;
    double frameKey(const TheoraVideoFrame& frame) const;
    double timerKey() const;

    std::unique_ptr<Decoder> mDecoder;
    // Fixed when the clip is made, so they are read without locks.
    bool mValid = false;
    int mWidth = 0;
    int mHeight = 0;
    int mFpsNumerator = 0;
    int mFpsDenominator = 1;
    double mDuration = 0;
    std::mutex mDecodeLock;
    std::mutex mQueueLock;
    std::deque<std::unique_ptr<TheoraVideoFrame>> mQueue;
    int mQueueCapacity = 8;
    std::atomic<int> mOutputMode{TH_OUTPUT_ARGB};
    std::atomic<bool> mAutoRestart{false};
    bool mPaused = false;
    double mTime = 0;
    int mIteration = 0;
};
