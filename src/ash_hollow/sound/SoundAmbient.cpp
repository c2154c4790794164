#include "ash_hollow/sound/SoundAmbient.h"

#include "orvel_kiln_sound/SoundFunctions.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace sound = orvel::kiln::sound;

namespace {

// Volume units per second: a whole fade takes half a second.
constexpr float ambient_fade_rate = 2.0f;

using AmbientState = SoundAmbient::State;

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

struct SoundAmbient::Impl
{
    AmbientSoundHandle sound;
    float length = 0;
    float elapsed = 0;
    float fade_in_time = 0;
};

SoundAmbient::SoundAmbient() : impl_(std::make_unique<Impl>()) {}

SoundAmbient::~SoundAmbient()
{
    impl_->sound.stop_instance();
}

void SoundAmbient::load(const std::string& path)
{
    impl_->sound.load(path);
}

void SoundAmbient::unload()
{
    impl_->sound.unload();
}

bool SoundAmbient::play()
{
    // Once: the fade-out is timed to end with the sound, and a looping
    // instance would outlive a unit that plays again or goes.
    const bool started = impl_->sound.start(false);
    impl_->length = sound::sound_length(impl_->sound.handle);
    impl_->elapsed = 0;
    return started;
}

void SoundAmbient::update(float seconds)
{
    Impl& d = *impl_;
    if (d.sound.state != AmbientState::stopped)
        d.elapsed += seconds;
    if (d.sound.state == AmbientState::fading_in && d.sound.fade_in_step(seconds))
        d.fade_in_time = d.elapsed;
    // The fade-out lasts as long as the fade-in did, so it ends with the sound.
    if (d.sound.state == AmbientState::playing && d.length <= d.elapsed + d.fade_in_time)
        d.sound.state = AmbientState::fading_out;
    if (d.sound.state == AmbientState::fading_out)
        d.sound.fade_out_step(seconds);
}

void SoundAmbient::stop()
{
    impl_->sound.stop();
}

void SoundAmbient::set_volume(float volume)
{
    impl_->sound.set_volume(volume);
}

void SoundAmbient::fade_out()
{
    impl_->sound.state = AmbientState::fading_out;
}

bool SoundAmbient::is_playing()
{
    return sound::is_sound_playing(impl_->sound.handle);
}

SoundAmbient::State SoundAmbient::state() const
{
    return impl_->sound.state;
}

int SoundAmbient::handle() const
{
    return impl_->sound.handle;
}

struct SoundAmbientLoop::Impl
{
    AmbientSoundHandle sound;
};

SoundAmbientLoop::SoundAmbientLoop() : impl_(std::make_unique<Impl>()) {}

SoundAmbientLoop::~SoundAmbientLoop()
{
    impl_->sound.stop_instance();
}

void SoundAmbientLoop::load(const std::string& path)
{
    impl_->sound.load(path);
}

void SoundAmbientLoop::unload()
{
    impl_->sound.unload();
}

bool SoundAmbientLoop::play()
{
    if (impl_->sound.handle != 0)
        return true;
    return impl_->sound.start(true);
}

void SoundAmbientLoop::update(float seconds)
{
    AmbientSoundHandle& s = impl_->sound;
    if (s.state == AmbientState::fading_in)
        s.fade_in_step(seconds);
    if (s.state == AmbientState::fading_out)
        s.fade_out_step(seconds);
}

void SoundAmbientLoop::stop()
{
    impl_->sound.stop();
}

void SoundAmbientLoop::set_volume(float volume)
{
    impl_->sound.set_volume(volume);
}

void SoundAmbientLoop::fade_out()
{
    impl_->sound.state = AmbientState::fading_out;
}

bool SoundAmbientLoop::is_playing()
{
    return sound::is_sound_playing(impl_->sound.handle);
}

SoundAmbient::State SoundAmbientLoop::state() const
{
    return impl_->sound.state;
}

int SoundAmbientLoop::handle() const
{
    return impl_->sound.handle;
}

} // namespace orvel::kiln_game::ash_hollow
