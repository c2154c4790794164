#pragma once
// orvel::kiln_game::gui::DialogPageExtension: what a dialog may be given to
// add spot kinds and spot actions beyond the built-in ones. Passed from the
// dialog to its pages; every use is skipped when a dialog has none (the
// dialog manager makes its dialogs without one). Held by boost::shared_ptr.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageSpot;
class DialogResources;

class DialogPageExtension
{
public:
    virtual ~DialogPageExtension() = default;

    // A spot of a kind the page does not know; empty when the extension
    // does not know it either.
    virtual void create_spot(boost::shared_ptr<DialogPageSpot>& spot, const std::string& kind,
                             DialogResources* resources, orvel::kiln::Control* dialog_control,
                             const std::string& spot_path, const std::string& manager_id, bool editable) = 0;
    // Further spot kinds, joined with "; ".
    virtual std::string spot_kinds() = 0;
    // Further action names for spots of the kind, joined with "; ".
    virtual std::string action_names(const std::string& spot_kind) = 0;
    // Reads the parameters of an action other than "show" and "hide".
    virtual void read_action(orvel::kiln_game::NamedProperties& action, orvel::kiln::KilnPropertyHolder& holder) = 0;
};

} // namespace orvel::kiln_game::gui
