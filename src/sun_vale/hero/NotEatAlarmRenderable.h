#pragma once
// The hunger warning the scene shows on "not_eat_alarm": an a3d animation
// that holds until game time moves on, then plays to its end and goes.
// Declared with its final base and the flag the scene sets when the hero's
// time has moved; its behaviour comes with its own concern.
#include "game/gui/renderables/Animation3DRenderable.h"

namespace orvel::kiln_game::sun_vale {

class NotEatAlarmRenderable : public Animation3DRenderable
{
public:
    // Set once the hero's time units differ from those of the alarm's start.
    bool finishing = false;
};

} // namespace orvel::kiln_game::sun_vale
