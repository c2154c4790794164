#pragma once
// A renderable that owns a spots panel and shows it in the game screen's
// renderable layers (the HUD's hover information). The owner fills `panel`,
// places it, adds the renderable to a layer and later kills it; the panel
// and its spots go with the renderable. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/spots/SpotsPanel.h"

namespace orvel::kiln_game::sun_vale {

class SpotsPanelRenderable : public BaseRenderable
{
public:
    SpotsPanelRenderable() = default;

    gui::SpotsPanel panel;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
};

} // namespace orvel::kiln_game::sun_vale
