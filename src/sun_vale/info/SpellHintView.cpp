/*
 * Keeps one process-wide maker, built empty on the first call.
 */
#include "sun_vale/info/SpellHintView.h"

namespace orvel::kiln_game::sun_vale {

SpellHintMaker& spell_hint_maker()
{
    static SpellHintMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
