/*
 * Keeps one process-wide maker in a function-local static, built on first call.
 */
#include "sun_vale/info/TeleportToBuildingView.h"

namespace orvel::kiln_game::sun_vale {

TeleportToBuildingMaker& teleport_to_building_maker()
{
    static TeleportToBuildingMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
