/*
 * Creates the screen on which a started game is played. The shared pointer must exist before
 * set_self can give the screen its weak reference.
 */
#include "ash_hollow/screens/game/AHScreenSystem.h"

#include "ash_hollow/screens/game/AHGameScreen.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

AHScreenSystem::AHScreenSystem(gui::App* app) : SunValeScreenSystem(app) {}

AHScreenSystem::~AHScreenSystem() = default;

boost::shared_ptr<gui::BaseGameScreen> AHScreenSystem::create_game_screen()
{
    const auto screen = boost::make_shared<AHGameScreen>(*this);
    screen->set_self(screen);
    return screen;
}

} // namespace orvel::kiln_game::ash_hollow
