#include "sun_vale/app/SunValeApp.h"

#include "game/gui/screens/BaseGameScreen.h"
#include "game/logic/GameSession.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "sun_vale/app/SunValeScreenSystem.h"

namespace orvel::kiln_game::sun_vale {

SunValeApp::SunValeApp() = default;

SunValeApp::~SunValeApp() = default;

bool SunValeApp::can_close()
{
    gui::GameScreenSystem* system = game_screen_system();
    if (system && system->game_screen() && system->game_screen_shown()) {
        auto* session = dynamic_cast<GameSession*>(system->session().get());
        // A failed save keeps the last good files and tells the player; the
        // window closes all the same.
        if (session && session->user() && session->game())
            session->save(session->game(), session->user());
    }
    return true;
}

std::unique_ptr<gui::GameScreenSystem> SunValeApp::create_screen_system()
{
    return std::make_unique<SunValeScreenSystem>(this);
}

void SunValeApp::on_user_config_loaded()
{
    const bool wide = kiln::startup_config::wide_screen.get();
    mWidth = wide ? wide_width_ : narrow_width_;
    mHeight = wide ? wide_height_ : narrow_height_;
}

void SunValeApp::set_window_sizes(int wide_width, int wide_height, int narrow_width, int narrow_height)
{
    wide_width_ = wide_width;
    wide_height_ = wide_height;
    narrow_width_ = narrow_width;
    narrow_height_ = narrow_height;
}

} // namespace orvel::kiln_game::sun_vale
