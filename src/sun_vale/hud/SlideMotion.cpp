/*
 * Computes one frame of a slide from the start, the target and the two floats the caller keeps
 * between frames.
 */
#include "sun_vale/hud/SlideMotion.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

int round_slide_coordinate(float value)
{
    // The cast drops the fraction, so half is added away from zero first: 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<int>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

SlideStep slide_step(const orvel::math::Point2<int>& start, const orvel::math::Point2<int>& target,
                     float& travelled, float& speed, float delta_speed, float seconds)
{
    const float dx = static_cast<float>(target.x) - static_cast<float>(start.x);
    const float dy = static_cast<float>(target.y) - static_cast<float>(start.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = speed * seconds;
    speed = speed + delta_speed * seconds;
    travelled = travelled + step;
    SlideStep result;
    // With equal start and target the distance is 0, and a travelled value of 0 arrives here
    // before the division.
    if (travelled >= distance) {
        result.position = target;
        result.arrived = true;
        return result;
    }
    const float share = travelled / distance;
    result.position.x = round_slide_coordinate(static_cast<float>(start.x) + dx * share);
    result.position.y = round_slide_coordinate(static_cast<float>(start.y) + dy * share);
    return result;
}

} // namespace orvel::kiln_game::sun_vale
