#pragma once
// A renderable that can stand on the town map: placed, measured and
// hit-tested in map coordinates (the game screen's). A scene object holds its
// picture through this interface.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

namespace orvel::kiln_game::sun_vale {

class SceneObjectRenderableInterface : public BaseRenderable
{
public:
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    virtual orvel::math::Point2<int> position() const = 0;
    virtual orvel::math::Dimensions2<int> dimensions() const = 0;
    // Whether the point hits a visible pixel of the picture.
    virtual bool inside(const orvel::math::Point2<int>& point) const = 0;
};

} // namespace orvel::kiln_game::sun_vale
