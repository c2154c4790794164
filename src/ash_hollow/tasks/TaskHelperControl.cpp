/*
 * Adds dismissal to the game's message box. accepts lets key presses through, handle gives each
 * event to the base and then records a dismissal in flags_, and the owner polls dismissed(). The
 * control does not hide itself: the flag is never cleared here, so each help needs a new box from
 * make_task_helper_control.
 */
#include "ash_hollow/tasks/TaskHelperControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

TaskHelperControl::TaskHelperControl() : flags_(new Flags) {}

TaskHelperControl::~TaskHelperControl()
{
    delete flags_;
}

orvel::kiln::AcceptResult TaskHelperControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result = MessageBoxControl::accepts(event);
    // Key presses are accepted whatever the base answered, as Escape has to reach handle.
    if (dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        result.set(true);
    return result;
}

orvel::kiln::HandleResult TaskHelperControl::handle(const orvel::kiln::events::Event& event)
{
    // The base marks what it handles, so "already handled" is read first:
    // handled before this box (by one of its buttons, say).
    const bool handled_before = event.handled() != 0;
    const orvel::kiln::HandleResult base = MessageBoxControl::handle(event);
    // An event that was taken before it got here cannot dismiss the box, even if it is Escape or a
    // press outside.
    if (handled_before)
        return base;
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (!inside(press->position()) && !flags_->keep_on_outside_click) {
            flags_->dismissed = true;
            return true;
        }
    }
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // 27 is the code of Escape. It dismisses the box regardless of keep_on_outside_click.
        if (key->key() == 27) {
            flags_->dismissed = true;
            return true;
        }
    }
    return base;
}

bool TaskHelperControl::dismissed() const
{
    return flags_->dismissed;
}

bool TaskHelperControl::keep_on_outside_click() const
{
    return flags_->keep_on_outside_click;
}

void TaskHelperControl::set_keep_on_outside_click(bool keep)
{
    flags_->keep_on_outside_click = keep;
}

boost::shared_ptr<TaskHelperControl>
make_task_helper_control(const std::string& buttons, const logic::BaseScene& scene, const std::string& name,
                         const std::wstring& text, bool keep_on_outside_click)
{
    auto box = boost::make_shared<TaskHelperControl>();
    // An empty text leaves the parameter unset.
    if (!text.empty())
        box->set_parameter("text", text);
    box->build("root/gui/message_box/" + name, texts::common_property_manager_id, buttons,
               scene_images(&scene), scene_fonts(&scene), false);
    box->set_keep_on_outside_click(keep_on_outside_click);
    return box;
}

} // namespace orvel::kiln_game::ash_hollow
