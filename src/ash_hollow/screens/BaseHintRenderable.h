#pragma once
// The base of the hint renderables: a renderable with a list of controllers
// that it updates, told when its owner has set its target. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/renderables/ControllerList.h"
#include "orvel/Math2D.h"

namespace orvel::kiln_game::ash_hollow {

class BaseHintRenderable : public orvel::kiln_game::BaseRenderable
{
public:
    ~BaseHintRenderable() override { controllers.finish_all(); }

    // Where the hint points; the owner writes it, then calls on_target_set.
    orvel::math::Point2<int> target{0, 0};
    virtual void on_target_set() {}

protected:
    void on_update(float seconds) override { controllers.update(seconds); }

    ControllerList controllers;
};

} // namespace orvel::kiln_game::ash_hollow
