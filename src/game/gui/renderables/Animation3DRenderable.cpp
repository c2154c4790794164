/*
 * Drives an animation render from the renderable's update and draw hooks and can end the
 * renderable once the animation has played through.
 */
#include "game/gui/renderables/Animation3DRenderable.h"

namespace orvel::kiln_game {

void Animation3DRenderable::set_animation(const boost::shared_ptr<kiln::a3d::Animation>& animation)
{
    render_.set_animation(animation);
    // Puts the clock back, so a new animation does not depend on how far the former one had run.
    render_.set_time(0);
}

void Animation3DRenderable::on_update(float seconds)
{
    render_.update(seconds);
    if (die_at_end_ && render_.play_time() <= render_.time())
        die();
}

void Animation3DRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (graphics)
        render_.render(*graphics);
}

void set_render_position(kiln::a3d::AnimationRender& render, const orvel::math::Point2<int>& position)
{
    render.set_position(static_cast<float>(position.x), static_cast<float>(position.y));
}

} // namespace orvel::kiln_game
