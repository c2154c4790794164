#pragma once
// What a game layer's program shows at one update: the screens on the
// screen system's stack and every shown control of the widget tree, each by
// its class's own name (without namespaces) and its skin path. The tour
// runner finds the controls its steps click on here, and logs which screens,
// panels and windows of the game opened.
//
// A census is taken after every update of every run, so it is kept cheap:
// each class's name is worked out once and then shared (an entry points at
// it, and equal names are one string), and a control's skin path is read
// only when a step asks for it.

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

// A class as the census names it.
struct CensusClass
{
    std::string name;        // "TasksScreenControl"
    bool game_class = false; // of the game's layers (orvel::kiln_game)
};

struct CensusEntry
{
    // Shared by every entry of the class, for the whole run: entries of
    // one name point at one CensusClass.
    const CensusClass* kind = nullptr;
    orvel::kiln::Control* control = nullptr; // null for a screen
    // A resource-group loading screen, which shows only while a state file's
    // preloads run.
    bool loading_screen = false;

    const std::string& type() const { return kind->name; }
    bool game_class() const { return kind->game_class; }
    // The control's skin path, empty for a screen or a control without one.
    const std::string& path() const;
};

// Screens first (bottom to top), then the shown controls in tree order.
std::vector<CensusEntry> take_census(Kiln::WidgetManager& widgets,
                                     orvel::kiln_game::gui::GameScreenSystem* screens);

// Whether an entry is called `name`: its class name, or its skin path's last
// part(s) ("new_game" or "main_menu/new_game" match "root/gui/main_menu/new_game").
bool census_entry_called(const CensusEntry& entry, const std::string& name);

} // namespace game_tour
