/*
 * Replaces the maker that the game screens use for the game menu with one that builds the shared
 * menu control and centres it across the game area.
 */
#include "ash_hollow/menu/AHGameMenu.h"

#include "game/core/BaseGameSession.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreenParts.h"
#include "sun_vale/app/GameMenuScreenControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

void install_game_menu_maker()
{
    sun_vale::game_screen_makers().game_menu =
        [](gui::GameScreenSystem& system) -> boost::shared_ptr<sun_vale::GameMenuView> {
        const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
        const auto menu =
            boost::make_shared<sun_vale::GameMenuScreenControl>(session ? session->game().get() : nullptr);
        const orvel::math::Dimensions2<int> area = gui::app_effective_size();
        // Only x is computed and y stays as the control set it: in an area 1024 wide, a menu 400
        // wide starts at 312.
        menu->set_position({(area.width - menu->dimensions().width) / 2, menu->position().y});
        return menu;
    };
}

} // namespace orvel::kiln_game::ash_hollow
