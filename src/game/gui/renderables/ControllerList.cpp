/*
 * Runs controllers from one list while new ones gather in a second.
 */
#include "game/gui/renderables/ControllerList.h"

#include "game/gui/renderables/BaseController.h"

namespace orvel::kiln_game {

void ControllerList::take_pending()
{
    // splice moves the nodes and leaves pending_ empty, so no controller is taken in twice.
    active_.splice(active_.end(), pending_);
}

void ControllerList::update(float seconds)
{
    take_pending();
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->is_finished()) {
            // erase returns the next element, so this branch must not advance the iterator itself.
            it = active_.erase(it);
            continue;
        }
        const Controller keep = *it;
        keep->on_update(seconds);
        ++it;
    }
}

void ControllerList::finish_all()
{
    take_pending();
    std::list<Controller> finishing;
    finishing.swap(active_);
    for (const Controller& controller : finishing)
        controller->finish();
}

} // namespace orvel::kiln_game
