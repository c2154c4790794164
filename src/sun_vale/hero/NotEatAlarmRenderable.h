#pragma once
// The hunger warning the scene shows on "not_eat_alarm": an a3d animation
// that plays its opening, holds at 1.3 seconds while game time stands
// still, and once `finishing` is set (the hero's time units moved) plays to
// its end and goes. Its position is the Point2 "position" of its parameter
// path, applied whenever it changes. Main thread only.
#include "game/gui/renderables/Animation3DRenderable.h"
#include "properties/KilnPropertyHolder.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

class NotEatAlarmRenderable : public Animation3DRenderable
{
public:
    static constexpr float hold_time = 1.3f;

    NotEatAlarmRenderable(const std::string& path, const std::string& manager_id);

    // Set once the hero's time units differ from those of the alarm's start.
    bool finishing = false;

protected:
    void on_update(float seconds) override;

private:
    orvel::kiln::KilnPropertyHolder holder;
};

} // namespace orvel::kiln_game::sun_vale
