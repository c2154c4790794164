#pragma once
// The sound calls of animation players. By default the engine's sound
// functions; tests install a recording stand-in.

#include <boost/function.hpp>

namespace orvel::kiln::a3d {

struct AnimationSounds
{
    boost::function<int(int id, bool looping)> play;
    boost::function<void(int handle)> stop;
    boost::function<bool(int handle)> is_playing;
    boost::function<void(int handle, float seconds)> set_position;
    boost::function<float(int id)> length;
    boost::function<void(int handle, double step)> fade_in;
    boost::function<void(int handle, bool stop_when_silent, double step)> fade_out;
};

// The installed calls (the engine's when nothing else was installed).
const AnimationSounds& animation_sounds();
// Installs other calls; an empty set restores the engine's. Main thread.
void set_animation_sounds(const AnimationSounds& sounds);

} // namespace orvel::kiln::a3d
