#include "sun_vale/app/SunValeScreenSystem.h"

#include "game/logic/GameScreen.h"
#include "game/logic/GameSession.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

SunValeScreenSystem::SunValeScreenSystem(gui::App* app) : gui::GameScreenSystem(app) {}

boost::shared_ptr<logic::BaseGameSession> SunValeScreenSystem::create_game_session()
{
    return boost::make_shared<GameSession>();
}

boost::shared_ptr<gui::BaseGameScreen> SunValeScreenSystem::create_game_screen()
{
    return boost::make_shared<GameScreen>(*this);
}

} // namespace orvel::kiln_game::sun_vale
