#pragma once
// orvel::kiln_game::sun_vale::SunValeApp: the first layer's application. Its
// screen system is the SunValeScreenSystem; closing the window saves the
// game being played by the current player. When that save fails the window
// stays and the player is asked whether to leave without saving (the save
// failure notice); leaving closes it, staying plays on. The game area is
// the wide size or the 4:3 one as the framework's narrow flag says; the
// player's "options/@wide_screen" sets that flag once the configuration is
// loaded, and every window made again (the options' OK, Ctrl+Alt+Enter)
// takes the size the flag says then. Main thread only.
#include "game/gui/screens/App.h"

namespace orvel::kiln_game::sun_vale {

class SunValeApp : public gui::App
{
public:
    SunValeApp();
    ~SunValeApp() override;

    // Saves the running game of the session's current player when the game
    // screen is shown; false, with the question noted, when that failed.
    // True once the player chose to leave without saving.
    bool can_close() override;
    // The player chose to leave although the game could not be saved: the
    // window is asked to close again, and now closes.
    void leave_without_saving();
    std::unique_ptr<gui::GameScreenSystem> create_screen_system() override;
    // The narrow flag from "options/@wide_screen", and the size it gives.
    void on_user_config_loaded() override;
    // The size the narrow flag gives, then the window.
    void CreateMainWindow() override;

    // The two window sizes the player's option chooses between; set before
    // Init.
    void set_window_sizes(int wide_width, int wide_height, int narrow_width, int narrow_height);
    // The names the program's entry gives before Init.
    void set_product_name(const std::string& name) { mProductName = name; }
    void set_title(const std::wstring& title) { mTitle = title; }
    bool windowed() const { return mWindowedCurrent; }

private:
    void size_game_area_();

    int wide_width_ = 1280;
    int wide_height_ = 768;
    int narrow_width_ = 1024;
    int narrow_height_ = 768;
    bool leaving_unsaved_ = false;
};

} // namespace orvel::kiln_game::sun_vale
