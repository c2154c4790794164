#pragma once
// Names and actions of dialog page spots: the kind a spot or spot-action
// name stands for, the reader of one spot action's parameters, and the
// action names the property editor offers for a spot's "actions" key. The
// dialog page uses them when it builds its spots.

#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageExtension;

// The common node the button spots and the answers of question spots take
// their look, sounds and placement defaults from.
inline constexpr char kDialogButtonDefaults[] = "root/common/dialog/button";

// The name without the run of digits at its end and one "_" right before
// that run: "text_2" and "image12" give "text" and "image". A name not
// ending in a digit, or made only of digits, is its own kind.
std::string dialog_spot_kind(const std::string& name);

// Fills the parameters of the action (already named by its kind) from the
// holder of its node: "show" reads "show_time" (0) and "alpha" (1), "hide"
// reads "hide_time" (0) and "alpha" (0), stored with two decimals; any
// other kind is the extension's to read, and has no parameters without one.
void read_spot_action(orvel::kiln_game::NamedProperties& action, orvel::kiln::KilnPropertyHolder& holder,
                      DialogPageExtension* extension);

// "show; hide", followed by the extension's names for the spot kind.
std::string spot_action_names(const std::string& spot_kind, DialogPageExtension* extension);

} // namespace orvel::kiln_game::gui
