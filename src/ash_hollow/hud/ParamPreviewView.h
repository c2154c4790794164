#pragma once
// What the shops ask of the second layer's interface object: a preview of a
// parameter's value after an action on that parameter's bar ("time_units",
// "magic_units" or "morale"), and its removal. The interface object
// implements it; param_preview_view finds it through the scene's interface
// and answers null while the scene has none that does. Main thread only.
#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class ParamPreviewView
{
public:
    virtual ~ParamPreviewView() = default;
    virtual void show_param_preview(const std::string& param, float value) = 0;
    virtual void hide_param_preview(const std::string& param) = 0;
};

ParamPreviewView* param_preview_view(const sun_vale::Scene& scene);

} // namespace orvel::kiln_game::ash_hollow
