#pragma once
// orvel::kiln_game::ash_hollow::AudioUnitBase: one audio file of the
// ambience, played for the ambient audio player whether it is a sound effect
// or a piece of music. Fades advance only with the seconds the owner passes
// to update, so the player's owner decides the pace. Main thread only.

#include <string>

namespace orvel::kiln_game::ash_hollow {

class AudioUnitBase
{
public:
    AudioUnitBase() = default;
    virtual ~AudioUnitBase() = default;
    AudioUnitBase(const AudioUnitBase&) = delete;
    AudioUnitBase& operator=(const AudioUnitBase&) = delete;

    virtual void load(const std::string& path) = 0;
    virtual void unload() = 0;
    virtual void update(float seconds) = 0;
    // Whether something started.
    virtual bool play() = 0;
    virtual void stop() = 0;
    // 0 to 1; values outside are clamped.
    virtual void set_volume(float volume) = 0;
    virtual void fade_out() = 0;
    virtual bool is_playing() = 0;
};

// The whole percent the engine's sound functions take: clamped to 0..1,
// times 100, rounded (0.333 gives 33, 0.995 gives 100).
int volume_percent(float volume);

} // namespace orvel::kiln_game::ash_hollow
