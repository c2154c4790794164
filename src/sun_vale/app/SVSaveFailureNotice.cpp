#include "sun_vale/app/SVSaveFailureNotice.h"

#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/ScreenSystem.h"
#include "sun_vale/app/SVNoticeBox.h"

#include <stdexcept>

namespace orvel::kiln_game::sun_vale {

SVSaveFailureNotice::SVSaveFailureNotice() = default;

SVSaveFailureNotice::~SVSaveFailureNotice()
{
    if (box_)
        box_->detach();
}

void SVSaveFailureNotice::save_failed(const std::string&)
{
    // A question already noted stays: it tells of the failure too.
    if (pending_ == Box::none)
        pending_ = Box::save_failed;
}

void SVSaveFailureNotice::ask_before_leaving()
{
    pending_ = Box::leave_question;
}

void SVSaveFailureNotice::show_pending(orvel::screens::ScreenSystem& system,
                                       const boost::shared_ptr<GameResources>& resources)
{
    if (pending_ == Box::none || system.commands_pending())
        return;
    auto* screen = dynamic_cast<orvel::kiln::BasicScreen*>(system.top().get());
    if (!screen)
        return;
    orvel::kiln::Control* parent = nullptr;
    try {
        parent = &screen->control();
    } catch (const std::logic_error&) {
        return;
    }
    if (box_)
        box_->detach();
    shown_ = pending_;
    pending_ = Box::none;
    box_ = shown_ == Box::leave_question
               ? SVNoticeBox::show(*parent, "leave_unsaved", "root/common/@game_not_saved_leave", "yes;no",
                                   resources)
               : SVNoticeBox::show(*parent, "save_failed", "root/common/@game_not_saved", "ok", resources);
}

bool SVSaveFailureNotice::take_leave_choice()
{
    if (shown_ != Box::leave_question || !box_ || !box_->is_closed())
        return false;
    shown_ = Box::none;
    return box_->pressed_button() == "yes";
}

} // namespace orvel::kiln_game::sun_vale
