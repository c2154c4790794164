#pragma once
// orvel::kiln_game::ash_hollow::SoundAmbient: a sound played once with a
// half-second fade-in and a fade-out timed to end with the sound.
// SoundAmbientLoop: a looping sound with the same fade-in that plays until
// it is faded out or stopped. Both hold one play handle (SoundAmbientBase):
// a sound started again stops its earlier instance first, so a replayed
// entry never leaves an instance nobody can stop. Main thread only.

#include "ash_hollow/sound/AudioUnitBase.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class SoundAmbientBase : public AudioUnitBase
{
public:
    enum class State
    {
        fading_in,
        playing,
        fading_out,
        stopped
    };

    SoundAmbientBase();
    // Stops the instance; the loaded sound is given back by unload.
    ~SoundAmbientBase() override;

    void load(const std::string& path) override;
    void unload() override;
    void stop() override;
    void set_volume(float volume) override;
    void fade_out() override;
    bool is_playing() override;

    State state() const;
    int handle() const;

protected:
    struct Sound;
    Sound& sound() const { return *sound_; }

private:
    std::unique_ptr<Sound> sound_;
};

class SoundAmbient : public SoundAmbientBase
{
public:
    SoundAmbient();
    ~SoundAmbient() override;

    void update(float seconds) override;
    bool play() override;

private:
    struct Timing;
    std::unique_ptr<Timing> timing_;
};

class SoundAmbientLoop : public SoundAmbientBase
{
public:
    void update(float seconds) override;
    // Starts the loop once; while a handle is held it only answers true.
    bool play() override;
};

} // namespace orvel::kiln_game::ash_hollow
