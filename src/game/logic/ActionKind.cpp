#include "game/logic/ActionLanguage.h"

namespace orvel::kiln_game::sun_vale {

std::string action_kind(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    // No trailing digits, or nothing but digits: the name is its own kind.
    if (end == name.size() || end == 0)
        return name;
    if (name[end - 1] == '_')
        --end;
    return name.substr(0, end);
}

} // namespace orvel::kiln_game::sun_vale
