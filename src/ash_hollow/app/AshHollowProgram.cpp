#include "ash_hollow/app/AshHollowProgram.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/app/DeveloperCommands.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "sun_vale/app/LayerProgram.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

int run_ash_hollow_program(const std::function<std::unique_ptr<AHApp>()>& make_app,
                           const std::function<void(const std::string&)>& record)
{
    // The application made, known as the second layer's, so that its
    // developer commands can be given to it.
    AHApp* made = nullptr;
    sun_vale::LayerProgram layer;
    layer.install_hooks = &install_game_layer_hooks;
    layer.make_app = [&made, &make_app]() -> std::unique_ptr<sun_vale::SunValeApp> {
        std::unique_ptr<AHApp> app = make_app ? make_app() : std::make_unique<AHApp>();
        made = app.get();
        return app;
    };
    layer.app_made = [&made](sun_vale::SunValeApp&) {
        made->set_developer_commands(std::make_unique<DeveloperCommands>(*made));
    };
    layer.make_menu = [](gui::GameScreenSystem& system) -> boost::shared_ptr<gui::BaseMainMenuScreen> {
        return boost::make_shared<AHMainMenuScreen>(system);
    };
    layer.record = record;
    return sun_vale::run_layer_program(layer);
}

} // namespace orvel::kiln_game::ash_hollow
