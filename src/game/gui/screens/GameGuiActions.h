#pragma once
// The action ids the game application, its screen system, the game screen
// and the survey share. Each source file that includes this header holds its
// own copies, interned from the names while globals are constructed; the
// numbers depend on link order, so only names identify actions.
#include "game/core/ActionId.h"

namespace orvel::kiln_game::gui {
namespace {
// AddRenderableEvent / AttachControlEvent for the game screen.
const logic::ActionId add_renderable_action("add_renderable");
const logic::ActionId attach_control_action("attach_control");
// Announced by the application, without data.
const logic::ActionId make_app_window_action("make_app_window");
const logic::ActionId app_lost_focus_action("app_lost_focus");
const logic::ActionId app_got_focus_action("app_got_focus");
// Sent before the survey screen replaces every screen: the game stops.
const logic::ActionId survey_screen_pushing_action("survey_screen_pushing");
// Counted by the screen system; the session gets no time while paused.
const logic::ActionId pause_action("pause");
const logic::ActionId resume_action("resume");
} // namespace
} // namespace orvel::kiln_game::gui
