#pragma once
// The a3d renderable of buildings and the home: idle (frozen) until the
// building sets `playing`, then looping with a faint additive glow; with
// `finishing` it plays the cycle to its end and stops at time 0, idle again.
// Constructed looping; the buildings clear both flags at once.
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

namespace orvel::kiln_game::sun_vale {

class A3dBuildingRenderable : public A3dSceneObjectRenderable
{
public:
    explicit A3dBuildingRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation);

    bool playing = true;
    bool finishing = false;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
};

} // namespace orvel::kiln_game::sun_vale
