/*
 * Turns a decoder's frames into additive stereo output: the mixer calls mix(), which pulls source
 * frames through next_frame() and interpolates between two of them to reach the output rate.
 * Frames are decoded in chunks, so the decoder runs ahead of what is heard. The calls that move
 * the position therefore drop the buffered chunk and clear primed_. Set self before play(),
 * because without it the channel never joins the mixer.
 */
#include "channel.h"

#include <algorithm>

namespace platform::music {

Channel::Channel(std::unique_ptr<Decoder> decoder, const float* group_volume)
    : decoder_(std::move(decoder)), group_volume_(group_volume)
{
}

Channel::~Channel() = default;

void Channel::play(bool restart)
{
    platform::audio::Hold hold;
    if (restart) {
        decoder_->seek(0);
        chunk_frames_ = chunk_at_ = 0;
        primed_ = false;
        fraction_ = 1.0;
    }
    state_ = playing;
    if (self)
        platform::audio::add_source(self);
}

void Channel::stop()
{
    platform::audio::Hold hold;
    state_ = stopped;
    platform::audio::remove_source(this);
}

void Channel::pause()
{
    platform::audio::Hold hold;
    if (state_ == playing)
        state_ = paused;
    platform::audio::remove_source(this);
}

bool Channel::seek(uint64_t frame)
{
    platform::audio::Hold hold;
    chunk_frames_ = chunk_at_ = 0;
    primed_ = false;
    return decoder_->seek(frame);
}

bool Channel::set_order(int order)
{
    platform::audio::Hold hold;
    chunk_frames_ = chunk_at_ = 0;
    primed_ = false;
    return decoder_->set_order(order);
}

uint64_t Channel::position() const
{
    platform::audio::Hold hold;
    const uint64_t told = decoder_->tell();
    // The decoder has already moved past the frames still buffered: with 1024 told and 100 of 1024
    // used, the position is 1024 - 924 = 100.
    const uint64_t unread = chunk_frames_ - chunk_at_;
    return told > unread ? told - unread : 0;
}

// The next source frame as stereo, looping as asked; false at the end.
bool Channel::next_frame(float* frame)
{
    const int channels = decoder_->channels();
    // Three passes cover the longest path: an empty read that seeks back, a read that refills the
    // chunk, then the return of its first frame.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (loop_end_ > 0 && looping_ && decoder_->tell() - (chunk_frames_ - chunk_at_) >= loop_end_) {
            decoder_->seek(loop_start_);
            chunk_frames_ = chunk_at_ = 0;
        }
        if (chunk_at_ < chunk_frames_) {
            const float* p = chunk_.data() + chunk_at_ * size_t(channels);
            frame[0] = p[0];
            frame[1] = channels == 2 ? p[1] : p[0];
            ++chunk_at_;
            return true;
        }
        long want = 1024;
        // Ends the chunk exactly at the loop end. With an end of 3000 and the decoder at 2048, 952
        // frames are read instead of 1024.
        if (loop_end_ > 0 && looping_ && decoder_->tell() < loop_end_)
            want = long(std::min<uint64_t>(uint64_t(want), loop_end_ - decoder_->tell()));
        chunk_.resize(size_t(want) * size_t(channels));
        const long n = decoder_->read(chunk_.data(), want);
        chunk_at_ = 0;
        chunk_frames_ = n > 0 ? size_t(n) : 0;
        if (chunk_frames_ == 0) {
            if (!looping_)
                return false;
            decoder_->seek(loop_end_ > 0 ? loop_start_ : 0);
        }
    }
    return false;
}

void Channel::mix(float* stereo, int frames)
{
    if (state_ != playing)
        return;
    const float gain = volume_ * (group_volume_ ? *group_volume_ : 1.0f);
    const double step = double(decoder_->rate()) / platform::audio::output_rate;
    for (int i = 0; i < frames; ++i) {
        // A step of 2 consumes two source frames per output frame; a step of 0.5 uses each pair
        // twice.
        while (fraction_ >= 1.0 || !primed_) {
            previous_[0] = current_[0];
            previous_[1] = current_[1];
            if (!next_frame(current_)) {
                state_ = stopped;
                platform::audio::remove_source(this);
                return;
            }
            // The first frame fills both ends, so nothing is blended with silence or with sound
            // from before a seek.
            if (!primed_) {
                previous_[0] = current_[0];
                previous_[1] = current_[1];
                primed_ = true;
                fraction_ = 1.0;
            }
            fraction_ -= 1.0;
        }
        const float t = float(fraction_);
        stereo[i * 2] += (previous_[0] + (current_[0] - previous_[0]) * t) * gain;
        stereo[i * 2 + 1] += (previous_[1] + (current_[1] - previous_[1]) * t) * gain;
        fraction_ += step;
    }
}

} // namespace platform::music
