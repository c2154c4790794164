/*
 * Wraps an animation renderer as a logo, passing time, drawing and duration straight through to
 * it.
 */
#include "orvel_kiln_gui/logos/A3DLogoFaderObject.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln {

A3DLogoFaderObject::A3DLogoFaderObject(const boost::shared_ptr<a3d::Animation>& animation)
    : render_(new a3d::AnimationRender())
{
    render_->set_animation(animation);
    const orvel::math::Point2<int> offset = app_game_area_offset();
    // The game area's offset is negated to cancel it: with an offset of (80, 0) the animation is
    // placed at (-80, 0).
    render_->set_position(float(-offset.x), float(-offset.y));
}

void A3DLogoFaderObject::update(float seconds)
{
    render_->update(seconds);
}

void A3DLogoFaderObject::draw(Kiln::Graphics* graphics, float)
{
    if (graphics && !render_->finished())
        render_->render(*graphics);
}

float A3DLogoFaderObject::show_time()
{
    return render_->play_time();
}

} // namespace orvel::kiln
