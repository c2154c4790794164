/*
 * Maps numbered spot names to their kinds and moves an action's parameters from property nodes
 * into the form that spots read back, leaving other action kinds to an optional extension.
 */
#include "game/gui/dialogs/DialogSpotNames.h"

#include "game/gui/dialogs/DialogPageExtension.h"
#include "game/gui/common/NamedProperties.h"
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln_game::gui {

std::string dialog_spot_kind(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end == name.size() || end == 0)
        return name;
    // Only one underscore goes: "door__12" gives "door_".
    if (name[end - 1] == '_')
        --end;
    return name.substr(0, end);
}

void read_spot_action(NamedProperties& action, orvel::kiln::KilnPropertyHolder& holder,
                      DialogPageExtension* extension)
{
    if (action.name == "show") {
        // Both values are stored in every case, because DialogPageSpot::handle_action ignores a
        // show or hide with one missing.
        action.set_value("show_time", holder.float_value("show_time", 0.0f));
        action.set_value("alpha", holder.float_value("alpha", 1.0f));
    } else if (action.name == "hide") {
        action.set_value("hide_time", holder.float_value("hide_time", 0.0f));
        action.set_value("alpha", holder.float_value("alpha", 0.0f));
    } else if (extension) {
        extension->read_action(action, holder);
    }
}

std::string spot_action_names(const std::string& spot_kind, DialogPageExtension* extension)
{
    std::string names = "show; hide";
    if (extension) {
        const std::string more = extension->action_names(spot_kind);
        // An empty list adds nothing, which avoids a trailing separator.
        if (!more.empty())
            names += "; " + more;
    }
    return names;
}

} // namespace orvel::kiln_game::gui
