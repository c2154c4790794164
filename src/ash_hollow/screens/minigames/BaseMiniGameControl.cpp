/*
 * Passes incoming events on to a shared callback object. Setting that callback is also what starts
 * the control, through a hook that subclasses override.
 */
#include "ash_hollow/screens/minigames/BaseMiniGameControl.h"

#include "ash_hollow/screens/minigames/BaseMiniGameCallback.h"

namespace orvel::kiln_game::ash_hollow {

BaseMiniGameControl::BaseMiniGameControl() = default;

BaseMiniGameControl::~BaseMiniGameControl() = default;

void BaseMiniGameControl::set_callback(const boost::shared_ptr<BaseMiniGameCallback>& callback)
{
    // Stored before on_start runs, because an override may wire its widgets to callback().
    callback_ = callback;
    on_start();
}

orvel::kiln::AcceptResult BaseMiniGameControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult BaseMiniGameControl::handle(const orvel::kiln::events::Event& event)
{
    return callback_ ? callback_->handle(event) : orvel::kiln::HandleResult(false);
}

} // namespace orvel::kiln_game::ash_hollow
