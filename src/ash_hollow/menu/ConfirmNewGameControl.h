#pragma once
// orvel::kiln_game::ash_hollow::ConfirmNewGameControl: the message box that
// asks the player to confirm a new game ("yes; no"), with a check box
// choosing whether the new game runs the tutorial (cleared at first) and its
// text. Escape not taken by another control cancels it, which its owner
// takes as "no". Cursor events are left to its buttons and check box. It
// never closes itself: the main menu reads the answer, slides it out and
// drops it. The box's layout is the caller's design path; the check box and
// the text lie under "root/gui/confirm-new-game" of the common design
// manager. Main thread only.
#include "game/gui/spots/MessageBoxControl.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class ImageCheckButton;
class TextSpotProp;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class ConfirmNewGameControl : public gui::MessageBoxControl
{
public:
    // The design the main menu passes to build.
    static constexpr const char* menu_design_path = "root/gui/message_box/confirm_new_game";

    ConfirmNewGameControl();
    ~ConfirmNewGameControl() override;
    ConfirmNewGameControl(const ConfirmNewGameControl&) = delete;
    ConfirmNewGameControl& operator=(const ConfirmNewGameControl&) = delete;

    // The box with its buttons, then the check box and the text; a second
    // call replaces the check box and the text (the box keeps its first
    // build). Without resources there are no pictures or fonts.
    void build(const boost::shared_ptr<GameResources>& resources, const std::string& path);

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Escape was pressed.
    bool cancelled() const;
    // Answered with a button or with Escape.
    bool answered() const { return was_closed() || cancelled(); }
    // "no" when cancelled, else the pressed button's name (empty before an
    // answer).
    std::string answer() const;
    bool was_closed() const { return is_closed(); }
    // The check box's state; false while there is none.
    bool tutorial_checked() const;
    kiln::ImageCheckButton* tutorial_check() const;
    kiln::TextSpotProp* tutorial_text() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
