#pragma once
// orvel::kiln_game::sun_vale::GameMenuScreenControl: the pause menu slid in
// over the running game: a background, a title, a pause text and the
// buttons continue, options, and save and exit. It only records the choice
// (1, 2, 3); the game screen that opened it acts on it. While open it is
// modal: it takes every event; Escape or a click outside it means continue.
// Its rectangle is "root/gui/game_menu" of the common design manager; fonts
// and the background "game_menu/background" come from the game's session
// resources. Main thread only.
#include "game/logic/GameScreenParts.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
class TextSpotProp;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class MenuButton;
class SpotsPanel;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class BaseGame;
}

namespace orvel::kiln_game::sun_vale {

class GameMenuScreenControl : public GameMenuView
{
public:
    enum Choice : std::int32_t
    {
        none = 0,
        continue_game = 1,
        options = 2,
        save_and_exit = 3,
    };

    // The game is not owned; without a game (or session) the menu has no
    // fonts and no background but still answers.
    explicit GameMenuScreenControl(logic::BaseGame* game);
    ~GameMenuScreenControl() override;

    std::int32_t choice() const override { return choice_; }
    // True once a choice was made.
    bool closed() const { return closed_; }

    void on_continue() { choose_(continue_game); }
    void on_options() { choose_(options); }
    void on_save_and_exit() { choose_(save_and_exit); }

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    gui::MenuButton& continue_button() { return *continue_button_; }
    gui::MenuButton& options_button() { return *options_button_; }
    gui::MenuButton& save_and_exit_button() { return *save_and_exit_button_; }

private:
    void choose_(Choice choice);

    logic::BaseGame* game_;
    std::int32_t choice_ = none;
    boost::shared_ptr<Kiln::Image> background_;
    bool closed_ = false;
    std::unique_ptr<kiln::TextSpotProp> pause_text_;
    std::unique_ptr<gui::MenuButton> continue_button_;
    std::unique_ptr<gui::MenuButton> options_button_;
    std::unique_ptr<gui::MenuButton> save_and_exit_button_;
    std::unique_ptr<gui::SpotsPanel> title_;
    std::unique_ptr<kiln::PropertyControlHolder> holder_;
};

// Installs the game menu's maker into game_screen_makers(): the menu of the
// system's running game.
void install_game_menu_maker();

} // namespace orvel::kiln_game::sun_vale
