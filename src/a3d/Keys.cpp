/*
 * Blends rotation keys along the shorter arc, with plain linear weights when they nearly coincide.
 */
#include "a3d/Keys.h"

#include <cmath>

namespace orvel::g {

math::Quaternion<float> blend(const math::Quaternion<float>& q0, math::Quaternion<float> q1, float f)
{
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // A quaternion and its negative are the same rotation, so flipping q1 avoids the long way
    // round.
    if (c < 0) {
        c = -c;
        q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
    }
    float w0, w1;
    // Near c = 1 the sine approaches zero and could not be divided by.
    if (1 - c > 0.01f) {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        w0 = std::sin((1 - f) * theta) / s;
        w1 = std::sin(f * theta) / s;
    } else {
        w0 = 1 - f;
        w1 = f;
    }
    return {w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z, w0 * q0.w + w1 * q1.w};
}

} // namespace orvel::g
