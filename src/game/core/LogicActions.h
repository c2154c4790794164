#pragma once
// The action ids the logic files declare. Each source file that includes
// this header holds its own copies, interned from the names while globals
// are constructed, so every file that names an action holds the same id.

#include "game/core/ActionId.h"

namespace orvel::kiln_game::logic {

namespace {

// Sent by the session's start_game with an AttachGameAction.
const ActionId attach_game_action("attach_game");
// Sent by the session's stop_game with an ObjectAction carrying the game.
const ActionId detach_game_action("detach_game");
// Sent by input handlers with an InputHandlerAction as they (de)activate.
const ActionId attach_input_handler_action("attach_input_handler");
const ActionId detach_input_handler_action("detach_input_handler");
// A cursor name after the id; the game GUI shows the named cursor.
const ActionId set_cursor_action("set_cursor");
// Requests handled by the first layer's session at its next update.
const ActionId save_game_action("save_game");
const ActionId load_game_action("load_game");
// Each action of an XML action list, with its named parameters.
const ActionId custom_action_action("custom_action");

} // namespace

} // namespace orvel::kiln_game::logic
