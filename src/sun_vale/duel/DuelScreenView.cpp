/*
 * Each accessor returns one function-local static by reference, so what one caller assigns every
 * later caller sees.
 */
#include "sun_vale/duel/DuelScreenView.h"

#include "sun_vale/duel/DrawSpellViews.h"

namespace orvel::kiln_game::sun_vale {

DuelScreenMaker& duel_screen_maker()
{
    static DuelScreenMaker maker;
    return maker;
}

DuelSpellHintMaker& duel_spell_hint_maker()
{
    static DuelSpellHintMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
