#pragma once
// orvel::kiln_game::sun_vale::SVMainMenuScreen: the first layer's main menu
// over the game's main-menu base. Its buttons (under the language skin's
// "root/gui/main_menu/<name>", label and place from there) start a new
// game, continue the saved one (enabled only while there is one), show the
// high scores, set the options, and leave; the session always has a player:
// the last one, else one default profile made on first start.
//
// The session's high-score table is loaded when the menu is made. A new
// game enters the last game's results into it, deletes the player's saved
// game and summary, builds the scene
// "main", starts the game and asks the game screen for the intro; continue
// loads the player's "game.sav" and starts it, or starts a new game when
// there is none. One that cannot be read is kept aside by the session
// ("game.sav.bad") and the player is told so by a notice box (the design
// "save_unreadable", the text "root/common/@saved_game_unreadable"); the
// new game starts at the next calculation after the box was closed. When
// the save could not be set aside the box says so (the text
// "root/common/@saved_game_not_kept") and no new game starts, since its
// first step would delete the save. Main thread only.
#include "game/gui/screens/BaseMainMenuScreen.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class StringPushButton;
}

namespace orvel::kiln_game::gui {
class GameScreenSystem;
}

namespace orvel::kiln_game::sun_vale {

class GameSession;
class HighScoresScreenControl;
class NewOrContinueGameScreen;
class SVNoticeBox;
class SVOptionsScreenControl;

class SVMainMenuScreen : public gui::BaseMainMenuScreen
{
public:
    // The name of the profile made when none exists yet.
    static const wchar_t default_profile_name[];
    // The language skin's resource group of the menu's fonts and pictures.
    static const char skin_group[];

    explicit SVMainMenuScreen(gui::GameScreenSystem& system);
    ~SVMainMenuScreen() override;

    void build_menu(kiln::Control& menu) override;

    // The session's current player: kept, else the last one used, else the
    // first profile of the list, else a new default profile.
    void ensure_player();
    // Deletes the player's saved game after its results went into the
    // high-score table.
    void start_new_game();
    // The last game's hero and opponents into the session's high-score
    // table.
    void record_high_scores();
    void continue_game();
    // The box telling that the saved game cannot be read, while it is open.
    SVNoticeBox* unreadable_save_notice() const { return notice_.get(); }
    // With a saved game, opens the new-or-continue question over the menu
    // (its answer is acted on at the next calculation, outside the button's
    // callback); without one, starts a new game at once.
    void ask_new_or_continue();
    // Acts on the question's answer once there is one and closes it.
    void on_calculate() override;
    // Back on top (a game screen popped): a game may have left or taken its
    // save while the menu lay covered and was not calculated.
    void refresh_control() override;
    NewOrContinueGameScreen* question() const { return question_.get(); }
    // Opens the options window over the menu; it is dropped at the next
    // calculation after it finished.
    void open_options();
    SVOptionsScreenControl* options() const { return options_.get(); }
    // Opens the high-scores window over the menu at its designed place; it
    // is dropped at the next calculation after its exit button was pressed.
    void open_high_scores();
    HighScoresScreenControl* high_scores() const { return high_scores_.get(); }
    // Closes the menu; with an empty screen stack the program ends.
    void exit_game();
    bool has_saved_game() const;
    // "continue" is enabled only while the player has a saved game; checked
    // when the menu is built and again whenever a game ended.
    void refresh_continue();

    // The menu's buttons by name ("new_game", "continue", "high_scores",
    // "options", "exit").
    kiln::StringPushButton* button(const std::string& name) const;

private:
    void add_button(kiln::Control& menu, const std::string& name, const boost::function<void()>& action);
    GameSession* session() const;
    void tell_unreadable_save();

    gui::GameScreenSystem& system_;
    std::vector<std::pair<std::string, std::unique_ptr<kiln::StringPushButton>>> buttons_;
    bool skin_group_loaded_ = false;
    std::unique_ptr<NewOrContinueGameScreen> question_;
    std::unique_ptr<SVOptionsScreenControl> options_;
    std::unique_ptr<HighScoresScreenControl> high_scores_;
    boost::shared_ptr<SVNoticeBox> notice_;
    bool new_game_after_notice_ = false;
    bool game_running_ = false;
};

} // namespace orvel::kiln_game::sun_vale
