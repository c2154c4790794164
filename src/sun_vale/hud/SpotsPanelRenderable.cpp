/*
 * Passes the renderable's update and draw calls straight on to the panel it owns.
 */
#include "sun_vale/hud/SpotsPanelRenderable.h"

namespace orvel::kiln_game::sun_vale {

void SpotsPanelRenderable::on_update(float seconds)
{
    panel.update(seconds);
}

void SpotsPanelRenderable::on_draw(Kiln::Graphics* graphics)
{
    panel.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
