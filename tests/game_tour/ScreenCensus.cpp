/*
 * Turns the screen stack and the widget tree into one flat list of what is shown. take_census adds
 * the screens and then lets visit walk the tree; both take each entry's class record from
 * class_of, which keeps its records in static tables. Those tables have no lock, so censuses must
 * be taken on one thread. Entries hold plain control pointers and must not outlive the controls.
 */
#include "ScreenCensus.h"

#include "game/gui/screens/GameScreenSystem.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "orvel_kiln_gui/screens/Screen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace game_tour {

namespace {

std::string demangled(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates the text with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The name without namespaces or template arguments' namespaces before it.
std::string short_name(const std::string& full)
{
    // Only a "::" before the template arguments counts: "a::B<c::D>" gives "B<c::D>", not "D>".
    const size_t template_start = full.find('<');
    const size_t last = full.rfind("::", template_start);
    return last == std::string::npos ? full : full.substr(last + 2);
}

// The class of a type, worked out on its first census. Two types of one
// short name (in different namespaces) share it when both are, or both are
// not, of the game's layers.
const CensusClass& class_of(const std::type_info& type)
{
    static std::unordered_map<std::type_index, const CensusClass*> by_type;
    static std::map<std::pair<std::string, bool>, CensusClass> by_name;
    const auto found = by_type.find(type);
    if (found != by_type.end())
        return *found->second;
    const std::string full = demangled(type);
    CensusClass named;
    named.name = short_name(full);
    named.game_class = full.rfind("orvel::kiln_game::", 0) == 0;
    // An existing record is kept and `named` dropped. Map nodes do not move when others are added,
    // so the pointers in by_type and in entries stay valid.
    const CensusClass& shared =
        by_name.try_emplace({named.name, named.game_class}, std::move(named)).first->second;
    by_type.emplace(type, &shared);
    return shared;
}

void visit(const Kiln::WidgetContainer& container, std::vector<CensusEntry>& entries)
{
    for (Kiln::Widget* widget : container.Children()) {
        // A hidden widget hides its whole subtree. A shown widget without a control adds no entry,
        // but its children are still visited.
        if (!widget || !widget->IsVisible())
            continue;
        if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
            if (!control->visible())
                continue;
            // This reference must not be used after the recursion below, which may grow the vector
            // and move its entries.
            CensusEntry& entry = entries.emplace_back();
            entry.kind = &class_of(typeid(*control));
            entry.control = control;
        }
        visit(*widget, entries);
    }
}

} // namespace

const std::string& CensusEntry::path() const
{
    static const std::string none;
    return control ? control->property_path() : none;
}

std::vector<CensusEntry> take_census(Kiln::WidgetManager& widgets, orvel::kiln_game::gui::GameScreenSystem* screens)
{
    std::vector<CensusEntry> entries;
    if (screens) {
        for (const auto& screen : screens->stack())
            if (const orvel::screens::Screen* shown = screen.get()) {
                CensusEntry& entry = entries.emplace_back();
                entry.kind = &class_of(typeid(*shown));
                entry.loading_screen = dynamic_cast<const orvel::kiln::GrmLoadingScreen*>(shown) != nullptr;
            }
    }
    visit(widgets, entries);
    return entries;
}

bool census_entry_called(const CensusEntry& entry, const std::string& name)
{
    if (entry.type() == name)
        return true;
    const std::string& path = entry.path();
    // Without this check the subtraction below would wrap around for a name longer than the path.
    if (path.size() < name.size())
        return false;
    const size_t start = path.size() - name.size();
    // The match must begin at a path part: "game" in "root/gui/new_game" starts at 13, but the
    // character before it is '_', so it fails.
    return path.compare(start, name.size(), name) == 0 && (start == 0 || path[start - 1] == '/');
}

} // namespace game_tour
