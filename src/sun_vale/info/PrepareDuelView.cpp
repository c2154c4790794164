/*
 * Keeps one process-wide maker, constructed at the first call and handed out by reference.
 */
#include "sun_vale/info/PrepareDuelView.h"

namespace orvel::kiln_game::sun_vale {

PrepareDuelMaker& prepare_duel_maker()
{
    static PrepareDuelMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
