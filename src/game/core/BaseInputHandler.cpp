#include "game/core/BaseInputHandler.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseScene.h"
#include "game/core/Dispatchers.h"
#include "game/core/LogicActions.h"

namespace orvel::kiln_game::logic {

void BaseInputHandler::activate()
{
    object_dispatcher(*this).dispatch(InputHandlerAction(attach_input_handler_action, this));
}

void BaseInputHandler::deactivate()
{
    // A game outlives its session when the session goes without stopping it
    // (the program leaving on an exception from a game that failed to
    // start): the game's destructor then removes the town's handler from a
    // scene still active. Nobody is left to hear that it goes, and throwing
    // for the missing session there would end the program.
    const BaseScene* scene = owner(*this);
    const BaseGame* game = scene ? owner(*scene) : nullptr;
    if (!game || !owner(*game))
        return;
    object_dispatcher(*this).dispatch(InputHandlerAction(detach_input_handler_action, this));
}

void BaseInputHandler::move_to(const orvel::math::Point2<int>& point, bool handled)
{
    position_ = point;
    on_cursor_moved(handled);
}

} // namespace orvel::kiln_game::logic
