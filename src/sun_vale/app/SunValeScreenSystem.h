#pragma once
// orvel::kiln_game::sun_vale::SunValeScreenSystem: the first layer's game
// screen system. Its session is the first layer's GameSession (profiles,
// saved games, high scores, music) and the screen a started game is played
// on is the first layer's GameScreen. Main thread only.
#include "game/gui/screens/GameScreenSystem.h"

namespace orvel::kiln_game::sun_vale {

class SunValeScreenSystem : public gui::GameScreenSystem
{
public:
    explicit SunValeScreenSystem(gui::App* app);

    boost::shared_ptr<logic::BaseGameSession> create_game_session() override;
    boost::shared_ptr<gui::BaseGameScreen> create_game_screen() override;
};

} // namespace orvel::kiln_game::sun_vale
