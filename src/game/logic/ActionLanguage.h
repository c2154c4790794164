#pragma once
// The action and condition language that buttons, dialog pages, tasks, items
// and scene objects run from the property files. An action list node holds
// "actions" (a ";" list of action names) and one child node per name with
// the action's parameters; below an action's node lie its "conditions" and
// "else_actions" nodes. A name is its kind, optionally followed by a number
// (with an optional "_" before it) so that one kind can appear several
// times: show_dialog_1 and show_dialog_2 are both "show_dialog" actions whose
// parameters live in the child nodes of the full names.
//
// Records are orvel::kiln_game::NamedProperties: the kind, its parameters as
// text, and the keys "action_delay", "conditions", "conditions_prop_base",
// "prop_base" and "property_manager_id" through which the conditions, the
// delay and the else list are found. Main thread only.

#include "game/gui/common/NamedProperties.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class ActionScene;

using ActionRecord = boost::shared_ptr<NamedProperties>;
using ActionVector = std::vector<ActionRecord>;
using ActionList = std::list<ActionRecord>;

// The kind of an action or condition name: the name without its trailing
// decimal digits and one "_" directly before them. A name without trailing
// digits, or made only of digits, is its own kind.
std::string action_kind(const std::string& name);

// Whether every condition of the record holds (true when the record names no
// condition list). Reads "conditions", "conditions_prop_base" and
// "property_manager_id"; stops at the first condition that fails.
bool check_conditions(const NamedProperties& record, ActionScene* scene);

// Reads the action list `text` whose action nodes lie below `base` in the
// property manager `manager_id` into `out` (cleared first): one record per
// name, in list order, with the built-in kinds' parameters and their
// defaults. Runs nothing.
void read_action_list(const std::string& text, const std::string& base, std::string manager_id, ActionVector& out);
void read_action_list(const std::string& text, const std::string& base, std::string manager_id, ActionList& out);

// Runs the records in order: a record whose conditions hold is sent as
// "custom_action" at once (no delay or 0) or handed to the scene's delayed
// actions; for one whose conditions fail, its else list is read from the
// property files and run the same way. Handlers' exceptions pass through.
void dispatch_custom_actions(const ActionVector& actions, ActionScene* scene);
void dispatch_custom_actions(const ActionList& actions, ActionScene* scene);

} // namespace orvel::kiln_game::sun_vale
