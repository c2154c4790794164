/*
 * Keeps the one shared set of makers, created on first call.
 */
#include "sun_vale/catalogues/SpellScreenServices.h"

namespace orvel::kiln_game::sun_vale {

SpellScreenServices& spell_screen_services()
{
    static SpellScreenServices services;
    return services;
}

} // namespace orvel::kiln_game::sun_vale
