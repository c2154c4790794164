#pragma once
// The message box of the task helper: a game message box that is modal,
// and that Escape dismisses (and, for boxes that allow it, a press beside
// the box). Main thread only.
#include "game/gui/spots/MessageBoxControl.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class TaskHelperControl : public gui::MessageBoxControl
{
public:
    TaskHelperControl();
    ~TaskHelperControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    bool dismissed() const;
    bool keep_on_outside_click() const;
    void set_keep_on_outside_click(bool keep);

private:
    struct Flags
    {
        bool dismissed = false;
        bool keep_on_outside_click = true;
    };
    Flags* flags_;
};

// A box of the design "root/gui/message_box/" + name with the buttons
// ("ok" or "yes; no") and the text as its "text" parameter.
boost::shared_ptr<TaskHelperControl>
make_task_helper_control(const std::string& buttons, const logic::BaseScene& scene, const std::string& name,
                         const std::wstring& text, bool keep_on_outside_click);

} // namespace orvel::kiln_game::ash_hollow
