/*
 * Strips the number from a copy of the name, leaving the caller's string untouched.
 */
#include "game/logic/ActionLanguage.h"

#include "game/gui/common/NameNumbers.h"

namespace orvel::kiln_game::sun_vale {

std::string action_kind(const std::string& name)
{
    std::string kind = name;
    strip_trailing_number(kind);
    return kind;
}

} // namespace orvel::kiln_game::sun_vale
