/*
 * Keeps a failed save as a note until a frame can show it, then reads the player's answer. Reports
 * fill folder_, cause_ and pending_; show_pending turns them into a box and moves pending_ to
 * shown_; take_leave_choice looks at shown_ and box_. A new note can therefore wait while the
 * present box is still up.
 */
#include "sun_vale/app/SVSaveFailureNotice.h"

#include "orvel/NumberText.h"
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

void SVSaveFailureNotice::save_failed_in(const std::string& reason, const std::string& folder,
                                         const std::string& cause)
{
    // cause_ is set before the call, so save_failed leaves it alone; when the cause is empty, the
    // whole reason takes its place.
    folder_ = folder;
    cause_ = cause;
    save_failed(reason);
}

void SVSaveFailureNotice::save_failed(const std::string& reason)
{
    if (cause_.empty())
        cause_ = reason;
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
    // Moved only after the early returns above, so a note that cannot be shown yet is tried again
    // at a later call.
    shown_ = pending_;
    pending_ = Box::none;
    orvel::TextParams params;
    params.set_text(L"%folder%", orvel::string_to_wstring(folder_));
    params.set_text(L"%cause%", orvel::string_to_wstring(cause_));
    // Emptied so that the next failure does not show this folder or cause: save_failed fills
    // cause_ only when it is empty.
    folder_.clear();
    cause_.clear();
    box_ = shown_ == Box::leave_question
               ? SVNoticeBox::show(*parent, "leave_unsaved", "root/common/@game_not_saved_leave", "yes;no",
                                   resources, params)
               : SVNoticeBox::show(*parent, "save_failed", "root/common/@game_not_saved", "ok", resources, params);
}

bool SVSaveFailureNotice::take_leave_choice()
{
    if (shown_ != Box::leave_question || !box_ || !box_->is_closed())
        return false;
    // A "no" clears the question as well, so each closed box is answered once.
    shown_ = Box::none;
    return box_->pressed_button() == "yes";
}

} // namespace orvel::kiln_game::sun_vale
