#pragma once
// The jobs pages clear the HUD's previews of a shift (morale and magic
// units) when the cursor leaves or the choice is made. Main thread only.
#include "ash_hollow/hud/ParamPreviewView.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

inline void hide_work_previews(const sun_vale::Scene* scene)
{
    if (ParamPreviewView* view = scene ? param_preview_view(*scene) : nullptr) {
        view->hide_param_preview("morale");
        view->hide_param_preview("magic_units");
    }
}

} // namespace orvel::kiln_game::ash_hollow
