/*
 * Plays a building's cycle under two flags: on_update advances, wraps or stops the time, and
 * on_draw adds a second, faint pass while looping.
 */
#include "sun_vale/scene/A3dBuildingRenderable.h"

namespace orvel::kiln_game::sun_vale {

A3dBuildingRenderable::A3dBuildingRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
    : A3dSceneObjectRenderable(animation)
{
}

void A3dBuildingRenderable::on_update(float seconds)
{
    if (!playing)
        return;
    if (is_visible())
        render_.update(seconds);
    const float end = render_.play_time();
    if (render_.time() < end)
        return;
    if (finishing) {
        playing = false;
        finishing = false;
        render_.set_time(0.0f);
    } else {
        // Keeping the overshoot holds the loop's pace: in a cycle of 2 seconds, time 2.1 continues
        // from 0.1.
        render_.set_time(render_.time() - end);
    }
}

void A3dBuildingRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    render_.render(*graphics);
    if (!playing || finishing)
        return;
    // Both settings stay in render_ after this call, so without restoring them the next plain pass
    // would be drawn like the glow.
    const Kiln::Color colour = render_.color();
    const int mode = render_.draw_mode_override();
    render_.set_color(255, 255, 255, 50);
    render_.draw_mode_override() = 1;
    render_.render(*graphics);
    render_.set_color(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha);
    render_.draw_mode_override() = mode;
}

} // namespace orvel::kiln_game::sun_vale
