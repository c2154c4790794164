#pragma once
// The law of motion every sliding control of the game layers follows: a
// speed that changes by a fixed amount per second, the distance covered
// kept as a float between frames, the control placed at the rounded share
// of the way and exactly on the target once the distance is covered.
#include "orvel/Math2D.h"

namespace orvel::kiln_game::sun_vale {

struct SlideStep
{
    orvel::math::Point2<int> position;
    bool arrived = false;
};

// One frame of `seconds` from `start` to `target`. `travelled` and `speed`
// carry the slide's state between frames; the step uses the speed from
// before this frame's change. The speed is not clamped: a negative one
// moves the control back past its start and never arrives.
SlideStep slide_step(const orvel::math::Point2<int>& start, const orvel::math::Point2<int>& target,
                     float& travelled, float& speed, float delta_speed, float seconds);

// Half away from zero, as every coordinate of a slide is rounded.
int round_slide_coordinate(float value);

} // namespace orvel::kiln_game::sun_vale
