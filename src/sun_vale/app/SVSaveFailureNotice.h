#pragma once
// orvel::kiln_game::sun_vale::SVSaveFailureNotice: tells the player that the
// game was not saved (the previous saved game is kept) with a notice box
// (SVNoticeBox) of the design "save_failed" and its "ok" button, the text
// "root/common/@game_not_saved". When the window was being closed, the box
// asks instead whether to leave without saving: the design
// "leave_unsaved", its "yes" (leave) and "no" (stay and play on) buttons,
// the text "root/common/@game_not_saved_leave"; the application reads the
// answer. The failure is only noted when it is reported: a save made on
// the way out of the game (the game menu's exit) would put the box on a
// screen about to go, so the screen system shows it at its next frame,
// over whatever screen is on top once its commands have run. The box is
// dropped when the next one is shown. The texts' "%folder%" is the folder
// the game was to be saved in and "%cause%" what the system said (the disk
// is full, the folder cannot be written); the whole reason goes to the log.
// Main thread only.
#include "game/logic/SaveFailureNotice.h"

#include <boost/shared_ptr.hpp>

namespace orvel::screens {
class ScreenSystem;
}
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class SVNoticeBox;

class SVSaveFailureNotice : public SaveFailureNotice
{
public:
    SVSaveFailureNotice();
    ~SVSaveFailureNotice() override;

    void save_failed(const std::string& reason) override;
    void save_failed_in(const std::string& reason, const std::string& folder, const std::string& cause) override;
    // The save made because the window is being closed failed: the next box
    // asks whether to leave all the same.
    void ask_before_leaving();
    bool pending() const { return pending_ != Box::none; }

    // Shows a noted failure over the top screen when the stack is settled
    // and the top screen has a root control; otherwise it stays noted.
    void show_pending(orvel::screens::ScreenSystem& system, const boost::shared_ptr<GameResources>& resources);
    // True once, when the player answered the question with "yes".
    bool take_leave_choice();

    const boost::shared_ptr<SVNoticeBox>& box() const { return box_; }

private:
    enum class Box
    {
        none,
        save_failed,
        leave_question
    };

    std::string folder_;
    std::string cause_;
    Box pending_ = Box::none;
    Box shown_ = Box::none;
    boost::shared_ptr<SVNoticeBox> box_;
};

} // namespace orvel::kiln_game::sun_vale
