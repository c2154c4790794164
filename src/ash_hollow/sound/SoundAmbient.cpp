#include "ash_hollow/sound/SoundAmbient.h"

#include "orvel_kiln_sound/SoundFunctions.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace sound = orvel::kiln::sound;

namespace {

// Volume units per second: a whole fade takes half a second.
constexpr float ambient_fade_rate = 2.0f;

using AmbientState = SoundAmbientBase::State;

// The state both sound units share: the loaded sound and the instance
// playing it. The fades read the instance's volume back each time, so they
// go on from whatever was set last.
struct AmbientSoundHandle
{
    int sound_id = -1;
    int handle = 0;
    AmbientState state = AmbientState::stopped;

    void load(const std::string& path)
    {
        unload();
        sound_id = sound::load_source(path, true);
    }
    void unload()
    {
        if (sound_id != -1)
            sound::release_sound(sound_id);
        sound_id = -1;
    }
    // A new instance at silence, fading in; the earlier one is stopped.
    bool start(bool looping)
    {
        stop_instance();
        handle = sound::play_sound(sound_id, looping);
        sound::set_sound_volume(handle, 0);
        state = AmbientState::fading_in;
        return handle != 0;
    }
    void stop_instance()
    {
        if (handle != 0)
            sound::stop_sound(handle);
    }
    void stop()
    {
        state = AmbientState::stopped;
        stop_instance();
    }
    void set_volume(float volume)
    {
        if (handle != 0)
            sound::set_sound_volume(handle, volume_percent(volume));
    }
    // True in the step that completes the fade-in.
    bool fade_in_step(float seconds)
    {
        const float volume = float(sound::sound_volume(handle)) + ambient_fade_rate * seconds;
        if (volume >= 1.0f) {
            set_volume(1.0f);
            state = AmbientState::playing;
            return true;
        }
        set_volume(volume);
        return false;
    }
    void fade_out_step(float seconds)
    {
        const float volume = float(sound::sound_volume(handle)) - ambient_fade_rate * seconds;
        if (volume <= 0.0f) {
            set_volume(0.0f);
            sound::stop_sound(handle);
            state = AmbientState::stopped;
            return;
        }
        set_volume(volume);
    }
};

} // namespace

int volume_percent(float volume)
{
    return int(std::clamp(volume, 0.0f, 1.0f) * 100.0f + 0.5f);
}

struct SoundAmbientBase::Sound : AmbientSoundHandle
{
};

SoundAmbientBase::SoundAmbientBase() : sound_(std::make_unique<Sound>()) {}

SoundAmbientBase::~SoundAmbientBase()
{
    sound_->stop_instance();
}

void SoundAmbientBase::load(const std::string& path)
{
    sound_->load(path);
}

void SoundAmbientBase::unload()
{
    sound_->unload();
}

void SoundAmbientBase::stop()
{
    sound_->stop();
}

void SoundAmbientBase::set_volume(float volume)
{
    sound_->set_volume(volume);
}

void SoundAmbientBase::fade_out()
{
    sound_->state = AmbientState::fading_out;
}

bool SoundAmbientBase::is_playing()
{
    return sound::is_sound_playing(sound_->handle);
}

SoundAmbientBase::State SoundAmbientBase::state() const
{
    return sound_->state;
}

int SoundAmbientBase::handle() const
{
    return sound_->handle;
}

struct SoundAmbient::Timing
{
    float length = 0;
    float elapsed = 0;
    float fade_in_time = 0;
};

SoundAmbient::SoundAmbient() : timing_(std::make_unique<Timing>()) {}

SoundAmbient::~SoundAmbient() = default;

bool SoundAmbient::play()
{
    // Once: the fade-out is timed to end with the sound, and a looping
    // instance would outlive a unit that plays again or goes.
    const bool started = sound().start(false);
    timing_->length = sound::sound_length(sound().handle);
    timing_->elapsed = 0;
    return started;
}

void SoundAmbient::update(float seconds)
{
    Sound& s = sound();
    Timing& d = *timing_;
    if (s.state != AmbientState::stopped)
        d.elapsed += seconds;
    if (s.state == AmbientState::fading_in && s.fade_in_step(seconds))
        d.fade_in_time = d.elapsed;
    // The fade-out lasts as long as the fade-in did, so it ends with the sound.
    if (s.state == AmbientState::playing && d.length <= d.elapsed + d.fade_in_time)
        s.state = AmbientState::fading_out;
    if (s.state == AmbientState::fading_out)
        s.fade_out_step(seconds);
}

bool SoundAmbientLoop::play()
{
    if (sound().handle != 0)
        return true;
    return sound().start(true);
}

void SoundAmbientLoop::update(float seconds)
{
    Sound& s = sound();
    if (s.state == AmbientState::fading_in)
        s.fade_in_step(seconds);
    if (s.state == AmbientState::fading_out)
        s.fade_out_step(seconds);
}

} // namespace orvel::kiln_game::ash_hollow
