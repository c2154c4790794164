#include "game/core/BaseInputHandler.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/Dispatchers.h"
#include "game/core/LogicActions.h"

namespace orvel::kiln_game::logic {

void BaseInputHandler::activate()
{
    object_dispatcher(*this).dispatch(InputHandlerAction(attach_input_handler_action, this));
}

void BaseInputHandler::deactivate()
{
    object_dispatcher(*this).dispatch(InputHandlerAction(detach_input_handler_action, this));
}

void BaseInputHandler::move_to(const orvel::math::Point2<int>& point, bool handled)
{
    position_ = point;
    on_cursor_moved(handled);
}

} // namespace orvel::kiln_game::logic
