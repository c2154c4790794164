#pragma once
// A playing 3D animation on the town map, hit-tested against the animation's
// pixels at its current time (the point scaled back by the animation's
// scale; a scale of 0 or below is never hit). The animation advances only
// while the renderable is visible.
#include "a3d/AnimationRender.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class A3dSceneObjectRenderable : public SceneObjectRenderableInterface
{
public:
    // An empty animation draws nothing and is never hit.
    explicit A3dSceneObjectRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation);

    void set_position(const orvel::math::Point2<int>& position) override;
    // The drawing position, rounded half away from zero.
    orvel::math::Point2<int> position() const override;
    // The animation's box at its current time, rounded.
    orvel::math::Dimensions2<int> dimensions() const override;
    bool inside(const orvel::math::Point2<int>& point) const override;

    orvel::kiln::a3d::AnimationRender& render() { return render_; }
    const orvel::kiln::a3d::AnimationRender& render() const { return render_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    orvel::kiln::a3d::AnimationRender render_;
};

} // namespace orvel::kiln_game::sun_vale
