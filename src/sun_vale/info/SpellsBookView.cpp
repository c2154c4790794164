/*
 * Keeps the one shared maker, created on the first call.
 */
#include "sun_vale/info/SpellsBookView.h"

namespace orvel::kiln_game::sun_vale {

SpellsBookMaker& spells_book_maker()
{
    static SpellsBookMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
