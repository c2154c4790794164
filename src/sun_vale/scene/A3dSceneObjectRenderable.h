#pragma once
// A playing 3D animation on the town map, hit-tested against the animation's
// pixels at its current time (the point scaled back by the animation's
// scale; a scale of 0 or below is never hit). The animation advances only
// while the renderable is visible.
//
// The map tests every clickable object under the pointer on each move, so
// the answers are kept for the animation's current time (and mirroring):
// its box, and each pixel once drawn. They are dropped when the time, the
// mirroring or the animation changes; whoever changes the animation's
// content at an unchanged time calls forget_hits.
#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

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
    void forget_hits() const { hits_.animation.reset(); }

    orvel::kiln::a3d::AnimationRender& render() { return render_; }
    const orvel::kiln::a3d::AnimationRender& render() const { return render_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    orvel::kiln::a3d::AnimationRender render_;

private:
    // What the pixel tests found at one time of one animation.
    struct Hits
    {
        boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
        float time = 0;
        bool mirrored = false;
        orvel::kiln::a3d::Animation::Rect box;
        // The integer points of the box: 0 not drawn yet, 1 clear, 2 opaque.
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
    };
    // The box and an empty pixel table for the current time.
    const Hits& current_hits() const;

    mutable Hits hits_;
};

} // namespace orvel::kiln_game::sun_vale
