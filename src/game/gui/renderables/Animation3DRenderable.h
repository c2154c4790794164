#pragma once
// orvel::kiln_game::Animation3DRenderable: plays one 3D animation as a
// renderable; with die_at_end it dies at the update that reaches the
// animation's play time (at once without an animation).

#include "a3d/AnimationRender.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {

class Animation3DRenderable : public BaseRenderable
{
public:
    // Starts the animation at time 0.
    void set_animation(const boost::shared_ptr<kiln::a3d::Animation>& animation);
    void set_time(float seconds) { render_.set_time(seconds); }
    void set_scale(float scale) { render_.set_scale(scale); }
    void set_die_at_end() { die_at_end_ = true; }
    // 0 without an animation.
    float play_time() const { return render_.play_time(); }
    float time() const { return render_.time(); }

    kiln::a3d::AnimationRender& render() { return render_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    kiln::a3d::AnimationRender render_;
    bool die_at_end_ = false;
};

// Places an animation render at an integer point.
void set_render_position(kiln::a3d::AnimationRender& render, const orvel::math::Point2<int>& position);

} // namespace orvel::kiln_game
