#pragma once
// A music channel: a decoder played into the mixer at the output rate, with
// its own volume, loop flag and loop range, and a group volume shared by the
// channels of one kind (modules, streams, samples). All state is read and
// changed under the mixer's lock.

#include "decoder.h"

#include "win/audio_mixer.h"

#include <memory>

namespace platform::music {

class Channel : public platform::audio::Source
{
public:
    enum State
    {
        stopped = 0,
        playing = 1,
        paused = 3
    };

    Channel(std::unique_ptr<Decoder> decoder, const float* group_volume);
    ~Channel() override;

    void mix(float* stereo, int frames) override;

    // Plays from where it is (or from the start when restart), joining the mixer.
    void play(bool restart);
    // Stops, keeping the position.
    void stop();
    void pause();
    State state() const { return state_; }
    // 0..1.
    void set_volume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }
    void set_looping(bool looping) { looping_ = looping; }
    bool looping() const { return looping_; }
    // Where a loop goes back to and where it ends (frames; end 0 is the decoder's end).
    void set_loop_range(uint64_t start, uint64_t end)
    {
        loop_start_ = start;
        loop_end_ = end;
    }
    Decoder& decoder() { return *decoder_; }
    // Moves the play position (frames from the start, or a module's order).
    bool seek(uint64_t frame);
    bool set_order(int order);
    // Frames played since the start.
    uint64_t position() const;
    std::shared_ptr<Channel> self;

private:
    bool next_frame(float* frame);

    std::unique_ptr<Decoder> decoder_;
    const float* group_volume_;
    State state_ = stopped;
    float volume_ = 1.0f;
    bool looping_ = false;
    uint64_t loop_start_ = 0;
    uint64_t loop_end_ = 0;
    // Resampling: the two source frames around the output position.
    float previous_[2] = {};
    float current_[2] = {};
    double fraction_ = 1.0;
    bool primed_ = false;
    std::vector<float> chunk_;
    size_t chunk_at_ = 0;
    size_t chunk_frames_ = 0;
};

} // namespace platform::music
