#include "sun_vale/duel/DuelScreenView.h"

namespace orvel::kiln_game::sun_vale {

DuelScreenMaker& duel_screen_maker()
{
    static DuelScreenMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
