#pragma once
// The software mixer behind the DirectSound stand-in and the built-in music
// modules: every playing source is mixed into one 16-bit stereo output at
// 44100 frames per second. The output is an SDL2 audio device; when none can
// be opened the mixer runs on a silent output that keeps time, so that the
// game plays on without sound. Tests switch to the virtual clock, where
// nothing plays by itself and pull() mixes exactly the frames asked for.

#include <cstdint>
#include <memory>

namespace platform::audio {

constexpr int output_rate = 44100;

// Something mixed into the output: called under the mixer's lock with
// accumulators of interleaved stereo frames (full scale 1.0) to add to.
class Source
{
public:
    virtual ~Source() = default;
    // Adds up to frames frames; a source that has ended adds nothing.
    virtual void mix(float* stereo, int frames) = 0;
};

// Adds or removes a source; safe from any thread. A removed source is no
// longer called once remove_source returns.
void add_source(const std::shared_ptr<Source>& source);
void remove_source(const Source* source);

// Switches to the virtual clock (true) before the output is first opened, or
// back. Under the virtual clock no device is opened.
void use_virtual_clock(bool on);
// Mixes the next frames into out (interleaved stereo, 2 * frames values):
// the virtual clock advances by exactly that much.
void pull(int16_t* out, int frames);

// Opens the output once (the first DirectSoundCreate does it); answers false
// when the output is the silent one.
bool open_output();
bool output_is_silent();

// Holds the mixer's lock while it lives: for state the mixing thread reads.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

} // namespace platform::audio
