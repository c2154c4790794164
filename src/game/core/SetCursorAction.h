#pragma once
// The record of "set_cursor": the name of the cursor the game GUI is to show.

#include "game/core/BaseAction.h"

#include <string>

namespace orvel::kiln_game {

struct SetCursorEvent : logic::BaseAction
{
    SetCursorEvent(logic::ActionId action, const std::string& name) : BaseAction(action), cursor(name) {}

    std::string cursor;
};

} // namespace orvel::kiln_game
