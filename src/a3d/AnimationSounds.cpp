/*
 * Holds the one set of sound calls that animation players use, filled with the engine's functions
 * on first use.
 */
#include "a3d/AnimationSounds.h"

#include "orvel_kiln_sound/SoundFunctions.h"

namespace orvel::kiln::a3d {

namespace {

AnimationSounds engine_sounds()
{
    AnimationSounds s;
    s.play = &sound::play_sound;
    s.stop = &sound::stop_sound;
    s.is_playing = &sound::is_sound_playing;
    s.set_position = &sound::set_sound_position;
    s.length = &sound::sound_length;
    s.fade_in = &sound::fade_in_sound;
    s.fade_out = &sound::fade_out_sound;
    return s;
}

AnimationSounds& installed()
{
    static AnimationSounds sounds = engine_sounds();
    return sounds;
}

} // namespace

const AnimationSounds& animation_sounds()
{
    return installed();
}

void set_animation_sounds(const AnimationSounds& sounds)
{
    // Only `play` is tested; a set that has it replaces the whole set, so its other calls must be
    // filled too.
    installed() = sounds.play ? sounds : engine_sounds();
}

} // namespace orvel::kiln::a3d
