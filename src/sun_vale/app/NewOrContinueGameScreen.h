#pragma once
// orvel::kiln_game::sun_vale::NewOrContinueGameScreen: the question whether
// to start a new game or continue the saved one. It only records the answer
// (1 new, 2 continue, 3 cancel); its owner acts on it. Escape not taken by
// another control cancels; every other event goes on to the buttons and the
// controls below. Its node "root/gui/new_or_continue_game" of the common
// design manager gives its "dimensions" (640 x 480 by default) and
// "background" (a game-resources picture name): a background found resizes
// the window to it through the node, so the design keeps the picture's size.
// Fonts and pictures come from the game's session resources. Main thread
// only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class MenuButton;
class SpotsPanel;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class BaseGame;
}

namespace orvel::kiln_game::sun_vale {

class NewOrContinueGameScreen : public kiln::Control
{
public:
    enum Choice : std::int32_t
    {
        none = 0,
        new_game = 1,
        continue_game = 2,
        cancel = 3,
    };

    // The game is not owned; its session's resources give the fonts and
    // pictures. A main menu asks before any game exists: it passes the
    // session's resources as `resources`, used when the game gives none.
    explicit NewOrContinueGameScreen(logic::BaseGame* game,
                                     const boost::shared_ptr<GameResources>& resources = {});
    ~NewOrContinueGameScreen() override;

    std::int32_t choice() const { return choice_; }
    void set_choice(std::int32_t choice) { choice_ = choice; }
    // Keeps the named picture (an unknown one leaves the background empty)
    // and writes its size into the node's "dimensions".
    void set_background(const std::string& name);
    const boost::shared_ptr<Kiln::Image>& background() const { return background_; }

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    gui::MenuButton& new_button() { return *new_button_; }
    gui::MenuButton& continue_button() { return *continue_button_; }
    gui::MenuButton& cancel_button() { return *cancel_button_; }
    kiln::KilnPropertyHolder& holder() { return *holder_; }

private:
    logic::BaseGame* game_;
    boost::shared_ptr<GameResources> resources_;
    std::unique_ptr<kiln::KilnPropertyHolder> holder_;
    std::unique_ptr<gui::MenuButton> new_button_;
    std::unique_ptr<gui::MenuButton> continue_button_;
    std::unique_ptr<gui::MenuButton> cancel_button_;
    std::int32_t choice_ = none;
    boost::shared_ptr<Kiln::Image> background_;
    std::unique_ptr<gui::SpotsPanel> title_;
};

} // namespace orvel::kiln_game::sun_vale
