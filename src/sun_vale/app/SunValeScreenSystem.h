#pragma once
// orvel::kiln_game::sun_vale::SunValeScreenSystem: the first layer's game
// screen system. Its session is the first layer's GameSession (profiles,
// saved games, high scores, music) and the screen a started game is played
// on is the first layer's GameScreen. A save that failed is shown to the
// player by the session's notice at the next frame; when the player answers
// its question by leaving, the application closes unsaved. Main thread only.
#include "game/gui/screens/GameScreenSystem.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class SVSaveFailureNotice;

class SunValeScreenSystem : public gui::GameScreenSystem
{
public:
    explicit SunValeScreenSystem(gui::App* app);
    ~SunValeScreenSystem() override;

    boost::shared_ptr<logic::BaseGameSession> create_game_session() override;
    boost::shared_ptr<gui::BaseGameScreen> create_game_screen() override;
    void update() override;

    // The notice the sessions made here report to.
    SVSaveFailureNotice& save_failure_notice() { return *save_failure_notice_; }

private:
    boost::shared_ptr<SVSaveFailureNotice> save_failure_notice_;
};

} // namespace orvel::kiln_game::sun_vale
