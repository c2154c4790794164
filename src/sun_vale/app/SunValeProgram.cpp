/*
 * Fills a LayerProgram with this layer's hooks, application and main menu, and returns what
 * run_layer_program makes of it.
 */
#include "sun_vale/app/SunValeProgram.h"

#include "sun_vale/app/LayerProgram.h"
#include "sun_vale/app/SVMainMenuScreen.h"
#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeHooks.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

int run_sun_vale_program(const std::function<std::unique_ptr<SunValeApp>()>& make_app)
{
    LayerProgram layer;
    layer.install_hooks = &install_game_layer_hooks;
    // The lambda converts to the std::function type of make_app, which gives both branches of the
    // conditional one type.
    layer.make_app = make_app ? make_app : [] { return std::make_unique<SunValeApp>(); };
    layer.make_menu = [](gui::GameScreenSystem& system) -> boost::shared_ptr<gui::BaseMainMenuScreen> {
        return boost::make_shared<SVMainMenuScreen>(system);
    };
    return run_layer_program(layer);
}

} // namespace orvel::kiln_game::sun_vale
