#include "sun_vale/app/SunValeApp.h"

#include "game/gui/screens/BaseGameScreen.h"
#include "game/logic/GameSession.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "sun_vale/app/SVSaveFailureNotice.h"
#include "sun_vale/app/SunValeScreenSystem.h"
#include "windows.h"

namespace orvel::kiln_game::sun_vale {

SunValeApp::SunValeApp() = default;

SunValeApp::~SunValeApp() = default;

bool SunValeApp::can_close()
{
    if (leaving_unsaved_)
        return true;
    gui::GameScreenSystem* system = game_screen_system();
    if (!system || !system->game_screen() || !system->game_screen_shown())
        return true;
    auto* session = dynamic_cast<GameSession*>(system->session().get());
    if (!session || !session->user() || !session->game() || session->save(session->game(), session->user()))
        return true;
    // The last good files are kept; closing now would lose the session.
    auto* layer_system = dynamic_cast<SunValeScreenSystem*>(system);
    if (!layer_system)
        return true;
    layer_system->save_failure_notice().ask_before_leaving();
    return false;
}

void SunValeApp::leave_without_saving()
{
    leaving_unsaved_ = true;
    if (mMainWindow)
        PostMessageW(mMainWindow, WM_CLOSE, 0, 0);
}

std::unique_ptr<gui::GameScreenSystem> SunValeApp::create_screen_system()
{
    return std::make_unique<SunValeScreenSystem>(this);
}

void SunValeApp::on_user_config_loaded()
{
    mNarrowArea = !kiln::startup_config::wide_screen.get();
    size_game_area_();
}

void SunValeApp::CreateMainWindow()
{
    // Every window is made with the game area the narrow flag names, so the
    // options' OK and Ctrl+Alt+Enter change the area at once. A played demo
    // keeps the size its recorded display settings gave.
    if (!DemoPlaying())
        size_game_area_();
    gui::App::CreateMainWindow();
}

void SunValeApp::size_game_area_()
{
    mWidth = mNarrowArea ? narrow_width_ : wide_width_;
    mHeight = mNarrowArea ? narrow_height_ : wide_height_;
}

void SunValeApp::set_window_sizes(int wide_width, int wide_height, int narrow_width, int narrow_height)
{
    wide_width_ = wide_width;
    wide_height_ = wide_height;
    narrow_width_ = narrow_width;
    narrow_height_ = narrow_height;
}

} // namespace orvel::kiln_game::sun_vale
