#pragma once
// orvel::kiln_game::ash_hollow::AHMainMenuScreen: the second layer's main
// menu over the game's main-menu base (the first layer's is
// src/sun_vale/app/SVMainMenuScreen.h). Its buttons (design
// "root/gui/main_menu", "_wide" in a wide-screen mode, of the common
// design manager) start a game, open the options, the credits and the
// profiles ("logoff"), and leave; a welcome names the hero of the player's
// last game beside its picture, with the version, a logo and two
// animations over the background "main_menu/background".
//
// The menu owns every window opened over it and polls their flags at each
// calculation; no window calls it back. The sliding ones (options, new or
// continue, the confirm box, the character-set selector) move through the
// controller "root/common/arrive_controllers/main_menu". Start with a
// player asks new or continue; "new" asks for confirmation (with the
// tutorial switch), then the character set; without a player the set is
// asked and a player "User_<n>" made, with its "player" and "tutorial"
// profile objects.
//
// The player's data is never lost by the menu: a last player that cannot
// be loaded, or has no summary of a last game, is kept (logged) and the
// profiles window opens; a new game is refused, with a log line and the
// saves untouched, unless the game has a scene "main" and a hero outfit
// function is installed; a saved game that cannot be read is kept by the
// session as ".bad" with its summary and the player is told before a new
// game starts (none starts when it could not be set aside). Log channel
// "SunVale.AHMainMenuScreen". Main thread only.
#include "game/gui/screens/BaseMainMenuScreen.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class GameScreenSystem;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
struct BaseAction;
class BaseGame;
class User;
} // namespace orvel::kiln_game::logic
namespace orvel::kiln_game::sun_vale {
class GameSession;
class HighScoresScreenControl;
class LastGameInfo;
class MoveControlsController;
class NewOrContinueGameScreen;
class SVNoticeBox;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHCreditsScreenControl;
class AHOptionsScreenControl;
class AHProfilesScreenControl;
class ConfirmNewGameControl;
class SelectCharacterSetControl;

class AHMainMenuScreen : public gui::BaseMainMenuScreen
{
public:
    // The slide controller's names of the sliding windows.
    static constexpr const char* options_name = "options_screen";
    static constexpr const char* high_scores_name = "highscores_screen";
    static constexpr const char* question_name = "new_or_continue_game_screen";
    static constexpr const char* confirm_name = "confirm_new_game_screen";
    static constexpr const char* selector_name = "select_character_set_screen";

    explicit AHMainMenuScreen(gui::GameScreenSystem& system);
    // Drops the action registrations first, so that no action reaches a
    // half-destroyed menu.
    ~AHMainMenuScreen() override;
    AHMainMenuScreen(const AHMainMenuScreen&) = delete;
    AHMainMenuScreen& operator=(const AHMainMenuScreen&) = delete;

    // The buttons, the welcome, the version, logo and animations, then the
    // choice of the player at start (see above), "debug/@fast_start".
    void build_menu(kiln::Control& menu) override;
    void refresh_control() override;
    void on_calculate() override;
    void on_intro_finished() override;
    void on_menu_shown() override;
    boost::shared_ptr<BaseProgressRenderable> create_load_progress_renderable() override;
    boost::shared_ptr<BaseRenderable> create_background_renderable() override;
    // The game a new game starts: the second layer's.
    virtual boost::shared_ptr<logic::BaseGame> create_game();

    void on_logoff();
    void on_start();
    void on_high_scores();
    void on_options();
    void on_credits();
    void on_exit();

    // False, with a log line and nothing changed, when the new game cannot
    // start; otherwise the player's saved game and summary go (after the
    // summary's results went into the high-score table when asked), and the
    // game starts with the hero dressed in the player's character set and
    // named as given (the menu's own new games give no name: the hero is
    // named at home, and never takes the last hero's name).
    bool start_new_game(const std::wstring& hero_name, bool enter_results = false);
    void continue_game();
    void create_automatic_user();
    // Rebuilds the controls (a new window mode), keeping the windows.
    void build_controls();
    void update_welcome();

    // For the layer's tests and tools.
    gui::ButtonWithSpots* button(const std::string& name) const;
    const std::wstring& welcome_text() const;
    const boost::shared_ptr<sun_vale::LastGameInfo>& last_game_info() const;
    bool new_user_pending() const;
    // Every window slot is empty (the buttons show).
    bool idle() const;
    sun_vale::NewOrContinueGameScreen* question() const;
    ConfirmNewGameControl* confirm_box() const;
    SelectCharacterSetControl* character_set_selector() const;
    AHProfilesScreenControl* profiles() const;
    AHOptionsScreenControl* options() const;
    AHCreditsScreenControl* credits() const;
    sun_vale::HighScoresScreenControl* high_scores() const;
    sun_vale::SVNoticeBox* unreadable_save_notice() const;
    sun_vale::MoveControlsController& slides() const;
    sun_vale::GameSession* session() const;

    struct Impl;

private:
    // The session's game resources, else the base screen's.
    boost::shared_ptr<GameResources> menu_resources() const;
    void on_action(const logic::BaseAction& action);
    void choose_user_at_start();
    void poll_question();
    void poll_selector();
    void poll_confirm_box();
    void poll_other_windows();
    void update_visibility();
    void show_character_set_selector();
    // After a cancelled players window or new player's set: the player
    // current before, unless deleted since, and the welcome for it.
    void restore_user_before_profiles();
    void store_character_set(const std::string& set);
    void record_high_scores();
    void release_menu_resources();
    void tell_unreadable_save();
    void reload_last_game_info();
    void place_sliding(const boost::shared_ptr<kiln::Control>& window, const std::string& name);

    std::unique_ptr<Impl> impl_;
};

// The name the welcome greets: the hero's, else the player's own unless
// the game made that player itself ("User_" and a number, which no player
// chose and which would greet nobody); then empty.
std::wstring welcomed_name(const std::wstring& hero_name, const logic::User& user);

} // namespace orvel::kiln_game::ash_hollow
