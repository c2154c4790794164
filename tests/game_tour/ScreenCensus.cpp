#include "ScreenCensus.h"

#include "game/gui/screens/GameScreenSystem.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "orvel_kiln_gui/screens/Screen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace game_tour {

namespace {

std::string demangled(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The name without namespaces or template arguments' namespaces before it.
std::string short_name(const std::string& full)
{
    const size_t template_start = full.find('<');
    const size_t last = full.rfind("::", template_start);
    return last == std::string::npos ? full : full.substr(last + 2);
}

CensusEntry entry_of(const std::type_info& type)
{
    const std::string full = demangled(type);
    CensusEntry entry;
    entry.type = short_name(full);
    entry.game_class = full.rfind("orvel::kiln_game::", 0) == 0;
    return entry;
}

void visit(const Kiln::WidgetContainer& container, std::vector<CensusEntry>& entries)
{
    for (Kiln::Widget* widget : container.Children()) {
        if (!widget || !widget->IsVisible())
            continue;
        if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
            if (control->visible()) {
                CensusEntry entry = entry_of(typeid(*control));
                entry.path = control->property_path();
                entry.control = control;
                entries.push_back(std::move(entry));
            } else {
                continue;
            }
        }
        visit(*widget, entries);
    }
}

} // namespace

std::vector<CensusEntry> take_census(Kiln::WidgetManager& widgets, orvel::kiln_game::gui::GameScreenSystem* screens)
{
    std::vector<CensusEntry> entries;
    if (screens) {
        for (const auto& screen : screens->stack())
            if (const orvel::screens::Screen* shown = screen.get()) {
                entries.push_back(entry_of(typeid(*shown)));
                entries.back().loading_screen =
                    dynamic_cast<const orvel::kiln::GrmLoadingScreen*>(shown) != nullptr;
            }
    }
    visit(widgets, entries);
    return entries;
}

bool census_entry_called(const CensusEntry& entry, const std::string& name)
{
    if (entry.type == name)
        return true;
    if (entry.path.size() < name.size())
        return false;
    const size_t start = entry.path.size() - name.size();
    return entry.path.compare(start, name.size(), name) == 0 && (start == 0 || entry.path[start - 1] == '/');
}

} // namespace game_tour
