#pragma once
// An ".a3d" file that plays a given number of seconds: a quad textured
// with "t.png" morphing over that time.
#include "a3d/A3dWriter.h"

#include <sstream>
#include <string>

namespace ash_hollow_test {

inline void write_timed_animation(const std::string& path, float seconds)
{
    a3dwriter::Scene animation;
    a3dwriter::Object quad = a3dwriter::two_target_morph(animation, "body", "t.png", 8);
    quad.morph_keys = {{0.0f, 0}, {seconds, 1}};
    animation.tracks.back().keys = {{0.0f, {0, 0, 0, 0}}, {seconds, {1, 0, 0, 0}}};
    animation.objects.push_back(quad);
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    a3dwriter::write_file(path, bytes.str());
}

} // namespace ash_hollow_test
