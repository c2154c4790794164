/*
 * Gives callers one shared maker by reference, built on the first call.
 */
#include "sun_vale/map/OpponentSpellIconView.h"

namespace orvel::kiln_game::sun_vale {

OpponentSpellIconMaker& opponent_spell_icon_maker()
{
    static OpponentSpellIconMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
