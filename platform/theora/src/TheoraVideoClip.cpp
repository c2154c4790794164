/*
 * Plays one video clip: decodeNextFrame puts decoded pictures into a bounded queue, while the
 * player moves a timer with update and fetches the picture that is due with getNextFrame, then
 * popFrame. Frames and timer are compared by a key of iteration times duration plus time, so their
 * order holds across restarts. Decoding runs under mDecodeLock and queue access under mQueueLock;
 * where both are needed, the decode lock comes first. Each frame keeps its planes, so its pixels
 * can be made again for another output mode.
 */
#include "theora_kit/TheoraVideoClip.h"

#include "clip_decoder.h"

#include <algorithm>
#include <cmath>

struct TheoraVideoClip::Decoder : ClipDecoder
{
    using ClipDecoder::ClipDecoder;
};

namespace {

inline int clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

} // namespace

TheoraVideoClip::TheoraVideoClip(std::unique_ptr<TheoraDataSource> source, int outputMode, int queueCapacity)
    : mDecoder(std::make_unique<Decoder>(std::move(source))),
      mQueueCapacity(queueCapacity > 0 ? queueCapacity : 8), mOutputMode(outputMode)
{
    // start must come first, as measure needs the stream and decoder it sets up; if either fails,
    // mValid is not set and getError tells why.
    if (!mDecoder->start() || !mDecoder->measure())
        return;
    mValid = true;
    mWidth = int(mDecoder->info.pic_width);
    mHeight = int(mDecoder->info.pic_height);
    mFpsNumerator = int(mDecoder->info.fps_numerator);
    mFpsDenominator = int(mDecoder->info.fps_denominator);
    mDuration = mDecoder->duration;
}

TheoraVideoClip::~TheoraVideoClip() = default;

const std::string& TheoraVideoClip::getError() const
{
    return mDecoder->error;
}

std::string TheoraVideoClip::getName() const
{
    return mDecoder->source->name();
}

int TheoraVideoClip::getReadyFrameCount()
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    return int(mQueue.size());
}

void TheoraVideoClip::setOutputMode(int mode)
{
    if (mode == mOutputMode)
        return;
    std::lock_guard<std::mutex> lock(mDecodeLock);
    mOutputMode = mode;
}

void TheoraVideoClip::update(float seconds)
{
    if (mPaused)
        return;
    mTime += seconds;
    const double duration = mDuration;
    if (duration <= 0) {
        mTime = std::max(mTime, 0.0);
        return;
    }
    if (mTime >= duration && mAutoRestart) {
        // With a 10 s clip, a timer at 25 s adds 2 iterations and goes on at 5 s.
        const double rounds = std::floor(mTime / duration);
        mIteration += int(rounds);
        mTime -= rounds * duration;
    } else if (mTime > duration) {
        mTime = duration;
    }
}

void TheoraVideoClip::stop()
{
    pause();
    seek(0);
}

void TheoraVideoClip::seek(float seconds)
{
    // Taking the decode lock waits out a frame in progress, which would otherwise be queued after
    // the clear with its old time.
    std::lock_guard<std::mutex> decodeLock(mDecodeLock);
    std::lock_guard<std::mutex> queueLock(mQueueLock);
    mQueue.clear();
    const double duration = mDuration;
    double time = std::max(double(seconds), 0.0);
    if (mAutoRestart && duration > 0 && time >= duration)
        time = std::fmod(time, duration);
    mTime = std::min(time, std::max(duration, 0.0));
    mIteration = 0;
    if (!isValid())
        return;
    mDecoder->ended = false;
    mDecoder->iteration = 0;
    // start rewinds to the first frame, so decodeNextFrame has to decode and drop everything
    // before this time; a far seek costs more than a near one.
    mDecoder->skipUntil = mTime;
    if (!mDecoder->start())
        mDecoder->ended = true;
}

bool TheoraVideoClip::isDone()
{
    std::lock_guard<std::mutex> decodeLock(mDecodeLock);
    std::lock_guard<std::mutex> lock(mQueueLock);
    return !mAutoRestart && mDecoder->ended && mQueue.empty();
}

bool TheoraVideoClip::isDecodedToEnd()
{
    std::lock_guard<std::mutex> decodeLock(mDecodeLock);
    return mDecoder->ended;
}

double TheoraVideoClip::frameKey(const TheoraVideoFrame& frame) const
{
    return frame.iteration * mDuration + frame.time;
}

double TheoraVideoClip::timerKey() const
{
    return mIteration * mDuration + mTime;
}

TheoraVideoFrame* TheoraVideoClip::getNextFrame()
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    const double now = timerKey() + 1e-6;
    // Drops a frame once its successor is due too: with frames at 0, 0.04 and 0.08 s and the timer
    // at 0.05, the first goes and the second is returned.
    while (mQueue.size() >= 2 && frameKey(*mQueue[1]) <= now)
        mQueue.pop_front();
    if (mQueue.empty() || frameKey(*mQueue.front()) > now)
        return nullptr;
    // The queue still owns the frame: the pointer ends with popFrame, a seek or a later call here
    // that drops it.
    TheoraVideoFrame* frame = mQueue.front().get();
    if (frame->mode != mOutputMode)
        convert(*frame, mOutputMode);
    return frame;
}

void TheoraVideoClip::popFrame()
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    if (!mQueue.empty())
        mQueue.pop_front();
}

bool TheoraVideoClip::decodeNextFrame()
{
    std::lock_guard<std::mutex> decodeLock(mDecodeLock);
    Decoder& d = *mDecoder;
    if (!isValid() || d.ended)
        return false;
    {
        // Frames are added below under the decode lock, so the room found here is still there at
        // the push, though the queue lock is given up while decoding.
        std::lock_guard<std::mutex> lock(mQueueLock);
        if (int(mQueue.size()) >= mQueueCapacity)
            return false;
    }
    ogg_packet packet;
    while (true) {
        if (!d.nextPacket(packet)) {
            // A clip that showed frames starts again; one without any ends,
            // so the worker never spins on an empty clip.
            if (mAutoRestart && d.framesSinceStart > 0 && d.start()) {
                // Keeps the keys rising across the restart: with a 10 s clip the second pass
                // begins at key 10.
                ++d.iteration;
                // The skip belongs to the pass after a seek; left set, it would drop the start of
                // the new pass too.
                d.skipUntil = -1;
                continue;
            }
            d.ended = true;
            return false;
        }
        ogg_int64_t granule = -1;
        const int result = d.theora.decode_packetin(d.decoder, &packet, &granule);
        if (result != 0 && result != TH_DUPFRAME)
            continue;
        ++d.framesSinceStart;
        const double time = double(d.theora.granule_frame(d.decoder, granule)) * d.frameDuration();
        // At 25 fps and a target of 1.01 s, frame 24 ends at 1.00 and is dropped, while frame 25
        // ends at 1.04 and is kept.
        if (time + d.frameDuration() <= d.skipUntil)
            continue;
        th_ycbcr_buffer planes;
        if (d.theora.decode_ycbcr_out(d.decoder, planes) != 0)
            continue;
        auto frame = std::make_unique<TheoraVideoFrame>();
        frame->time = time;
        frame->iteration = d.iteration;
        const int w = getWidth(), h = getHeight();
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        const int px = int(d.info.pic_x), py = int(d.info.pic_y);
        // The stored chroma is half size in both directions whatever the source format, so 4:4:4
        // input is read at every second sample and row.
        const int xShift = d.info.pixel_fmt == TH_PF_444 ? 0 : 1;
        const int yShift = d.info.pixel_fmt == TH_PF_420 ? 1 : 0;
        frame->y.resize(size_t(w) * size_t(h));
        frame->u.resize(size_t(cw) * size_t(ch));
        frame->v.resize(size_t(cw) * size_t(ch));
        for (int y = 0; y < h; ++y)
            std::copy_n(planes[0].data + (py + y) * planes[0].stride + px, w, frame->y.data() + y * w);
        for (int y = 0; y < ch; ++y) {
            const int sy = std::min((py + 2 * y) >> yShift, planes[1].height - 1);
            for (int x = 0; x < cw; ++x) {
                const int sx = std::min((px + 2 * x) >> xShift, planes[1].width - 1);
                frame->u[size_t(y * cw + x)] = planes[1].data[sy * planes[1].stride + sx];
                frame->v[size_t(y * cw + x)] = planes[2].data[sy * planes[2].stride + sx];
            }
        }
        convert(*frame, mOutputMode);
        std::lock_guard<std::mutex> lock(mQueueLock);
        mQueue.push_back(std::move(frame));
        return true;
    }
}

void TheoraVideoClip::convert(TheoraVideoFrame& frame, int mode) const
{
    const int w = getWidth(), h = getHeight(), cw = (w + 1) / 2;
    frame.pixels.resize(size_t(w) * size_t(h));
    frame.mode = mode;
    uint32_t* out = frame.pixels.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* luma = frame.y.data() + y * w;
        const uint8_t* cb = frame.u.data() + (y / 2) * cw;
        const uint8_t* cr = frame.v.data() + (y / 2) * cw;
        for (int x = 0; x < w; ++x, ++out) {
            // ITU-R BT.601 studio range, 8.8 fixed point.
            const int c = 298 * (luma[x] - 16) + 128;
            if (mode == TH_OUTPUT_WHITE_LUMA_ALPHA) {
                *out = uint32_t(clamp255(c >> 8)) << 24 | 0xFFFFFFu;
                continue;
            }
            const int d = cb[x / 2] - 128, e = cr[x / 2] - 128;
            // With neutral chroma, luma 235 gives 65390 >> 8 = 255, and luma 255 gives 278, which
            // the clamp cuts to 255.
            const int r = clamp255((c + 409 * e) >> 8);
            const int g = clamp255((c - 100 * d - 208 * e) >> 8);
            const int b = clamp255((c + 516 * d) >> 8);
            *out = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
}
