/*
 * Outlines a spot in red on request and otherwise draws nothing.
 */
#include "ash_hollow/hud/TutorialSpot.h"

#include "kiln/graphics/Graphics.h"

namespace orvel::kiln_game::ash_hollow {

void TutorialSpot::on_draw(Kiln::Graphics* graphics)
{
    if (!draws_bounds)
        return;
    graphics->SetColor(Kiln::Color(255, 0, 0));
    // The far edges lie at size minus 1: a width of 300 gives 299.
    graphics->DrawRect(0, 0, dimensions().width - 1, dimensions().height - 1);
}

} // namespace orvel::kiln_game::ash_hollow
