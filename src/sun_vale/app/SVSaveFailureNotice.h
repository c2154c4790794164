#pragma once
// orvel::kiln_game::sun_vale::SVSaveFailureNotice: tells the player that the
// game was not saved (the previous saved game is kept) with a message box
// of the design "root/gui/message_box/save_failed" and its "ok" button,
// the text "root/common/@game_not_saved". The failure is only noted when
// it is reported: a save made on the way out of the game (the game menu's
// exit) would put the box on a screen about to go, so the screen system
// shows it at its next frame, over whatever screen is on top once its
// commands have run. The box hides itself when closed and is dropped when
// the next one is shown. The reason goes to the log, not to the player.
// Main thread only.
#include "game/logic/SaveFailureNotice.h"

#include <boost/shared_ptr.hpp>

namespace orvel::screens {
class ScreenSystem;
}
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::sun_vale {

class SVSaveFailureNotice : public SaveFailureNotice
{
public:
    SVSaveFailureNotice();
    ~SVSaveFailureNotice() override;

    void save_failed(const std::string& reason) override;
    bool pending() const { return pending_; }

    // Shows a noted failure over the top screen when the stack is settled
    // and the top screen has a root control; otherwise it stays noted.
    void show_pending(orvel::screens::ScreenSystem& system, const boost::shared_ptr<GameResources>& resources);

    const boost::shared_ptr<gui::MessageBoxControl>& box() const { return box_; }

private:
    bool pending_ = false;
    boost::shared_ptr<gui::MessageBoxControl> box_;
};

} // namespace orvel::kiln_game::sun_vale
