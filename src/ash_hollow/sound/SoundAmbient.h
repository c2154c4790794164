#pragma once
// orvel::kiln_game::ash_hollow::SoundAmbient: a sound played once with a
// half-second fade-in and a fade-out timed to end with the sound.
// SoundAmbientLoop: a looping sound with the same fade-in that plays until
// it is faded out or stopped. Both hold one play handle: a sound started
// again stops its earlier instance first, so a replayed entry never leaves
// an instance nobody can stop. Main thread only.

#include "ash_hollow/sound/AudioUnitBase.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class SoundAmbient : public AudioUnitBase
{
public:
    enum class State
    {
        fading_in,
        playing,
        fading_out,
        stopped
    };

    SoundAmbient();
    ~SoundAmbient() override;

    void load(const std::string& path) override;
    void unload() override;
    void update(float seconds) override;
    bool play() override;
    void stop() override;
    void set_volume(float volume) override;
    void fade_out() override;
    bool is_playing() override;

    State state() const;
    int handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class SoundAmbientLoop : public AudioUnitBase
{
public:
    SoundAmbientLoop();
    ~SoundAmbientLoop() override;

    void load(const std::string& path) override;
    void unload() override;
    void update(float seconds) override;
    // Starts the loop once; while a handle is held it only answers true.
    bool play() override;
    void stop() override;
    void set_volume(float volume) override;
    void fade_out() override;
    bool is_playing() override;

    SoundAmbient::State state() const;
    int handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
