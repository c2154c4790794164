/*
 * Switches a profile object's session; passing the current session again still runs both hooks.
 */
#include "game/core/BaseProfileObject.h"

namespace orvel::kiln_game::logic {

void BaseProfileObject::set_session(BaseGameSession* session)
{
    if (session_)
        on_detached();
    session_ = session;
    if (session_)
        on_attached();
}

} // namespace orvel::kiln_game::logic
