#pragma once
// What a game layer's program shows at one update: the screens on the
// screen system's stack and every shown control of the widget tree, each by
// its class's own name (without namespaces) and its skin path. The tour
// runner finds the controls its steps click on here, and logs which screens,
// panels and windows of the game opened.

#include <string>
#include <vector>

namespace Kiln {
class WidgetManager;
}

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::gui {
class GameScreenSystem;
}

namespace game_tour {

struct CensusEntry
{
    std::string type;                          // "TasksScreenControl"
    bool game_class = false;                   // of the game's layers (orvel::kiln_game)
    std::string path;                          // the control's skin path, may be empty
    orvel::kiln::Control* control = nullptr;   // null for a screen
    // A resource-group loading screen, which shows only while a state file's
    // preloads run.
    bool loading_screen = false;
};

// Screens first (bottom to top), then the shown controls in tree order.
std::vector<CensusEntry> take_census(Kiln::WidgetManager& widgets,
                                     orvel::kiln_game::gui::GameScreenSystem* screens);

// Whether an entry is called `name`: its class name, or its skin path's last
// part(s) ("new_game" or "main_menu/new_game" match "root/gui/main_menu/new_game").
bool census_entry_called(const CensusEntry& entry, const std::string& name);

} // namespace game_tour
