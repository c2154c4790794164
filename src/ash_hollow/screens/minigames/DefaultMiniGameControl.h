#pragma once
// orvel::kiln_game::ash_hollow::DefaultMiniGameControl: the only mini-game
// the program has, a placeholder: a dimmed full-screen panel naming the
// mini-game with the push buttons "Complete" and "Leave", which set the
// callback's complete and leave flags. Its "Courier New" font is shared by
// every such panel and deleted with the panel that goes (or at exit).
// Main thread only.
#include "ash_hollow/screens/minigames/BaseMiniGameControl.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include <string>

namespace orvel::kiln_game::ash_hollow {

class DefaultMiniGameControl : public BaseMiniGameControl
{
public:
    explicit DefaultMiniGameControl(const std::string& name);
    ~DefaultMiniGameControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& name() const { return name_; }
    orvel::kiln::WinPushButton& complete_button() { return complete_button_; }
    orvel::kiln::WinPushButton& leave_button() { return leave_button_; }

protected:
    // Fills the game area and places the buttons below the middle.
    void on_start() override;

private:
    std::string name_;
    orvel::kiln::WinPushButton complete_button_;
    orvel::kiln::WinPushButton leave_button_;
};

} // namespace orvel::kiln_game::ash_hollow
