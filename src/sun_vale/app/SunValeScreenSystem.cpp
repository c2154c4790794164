/*
 * Joins the game session, the save failure notice and the application. One notice lives as long as
 * this system and is handed to every session made here, so a failure noted by one session can
 * still be shown after another has taken its place. update() shows what is noted and passes a
 * "yes" on to the application.
 */
#include "sun_vale/app/SunValeScreenSystem.h"

#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/GameScreen.h"
#include "game/logic/GameSession.h"
#include "sun_vale/app/SVSaveFailureNotice.h"
#include "sun_vale/app/SunValeApp.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

SunValeScreenSystem::SunValeScreenSystem(gui::App* app)
    : gui::GameScreenSystem(app), save_failure_notice_(boost::make_shared<SVSaveFailureNotice>())
{
}

SunValeScreenSystem::~SunValeScreenSystem() = default;

boost::shared_ptr<logic::BaseGameSession> SunValeScreenSystem::create_game_session()
{
    auto session = boost::make_shared<GameSession>();
    session->set_save_failure_notice(save_failure_notice_);
    return session;
}

void SunValeScreenSystem::update()
{
    // The base class goes first, so that the notice meets the screen stack as this frame's update
    // left it.
    gui::GameScreenSystem::update();
    if (save_failure_notice_->pending())
        save_failure_notice_->show_pending(*this, session() ? session()->game_resources()
                                                            : boost::shared_ptr<GameResources>());
    // leave_without_saving only posts the close message, so the window is not closed from within
    // this update.
    if (save_failure_notice_->take_leave_choice())
        if (auto* layer_app = dynamic_cast<SunValeApp*>(app()))
            layer_app->leave_without_saving();
}

boost::shared_ptr<gui::BaseGameScreen> SunValeScreenSystem::create_game_screen()
{
    return boost::make_shared<GameScreen>(*this);
}

} // namespace orvel::kiln_game::sun_vale
