#pragma once
// The acceptance shared by the pop-ups that listen to the select button's
// presses and to nothing else (the hint and the no-money help).
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln_game::ash_hollow {

inline orvel::kiln::AcceptResult accept_select_presses(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event) != nullptr);
}

} // namespace orvel::kiln_game::ash_hollow
