/*
 * Keeps the one maker slot, which callers read or assign by reference.
 */
#include "sun_vale/screens/TrophyRoomView.h"

namespace orvel::kiln_game::sun_vale {

TrophyRoomMaker& trophy_room_maker()
{
    static TrophyRoomMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
