/*
 * Lowers the opacity on each update, hands it to the render as the alpha of a white tint, and ends
 * the renderable when none is left.
 */
#include "sun_vale/scene/A3dAlphaSceneObjectRenderable.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

A3dAlphaSceneObjectRenderable::A3dAlphaSceneObjectRenderable(
    const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
    : A3dSceneObjectRenderable(animation), fader_(new AlphaFader{this, 1.0f, 1.0f})
{
}

void A3dAlphaSceneObjectRenderable::on_update(float seconds)
{
    if (is_visible())
        render_.update(seconds);
    fader_->alpha = std::clamp(fader_->alpha - fader_->speed * seconds, 0.0f, 1.0f);
    // From opacity 1 at speed 1, a step of 0.25 seconds leaves 0.75, which gives 191.75 and is cut
    // to 191.
    render_.set_color(255, 255, 255, static_cast<int>(fader_->alpha * 255.0f + 0.5f));
    if (fader_->alpha <= 0.0f)
        die();
}

} // namespace orvel::kiln_game::sun_vale
