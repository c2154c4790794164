/*
 * Keeps one list of handlers per action id and walks it on dispatch. Registering stores an
 * iterator to the new slot under the registration number, so unregistering goes straight to it;
 * list iterators stay valid while other slots come and go. A running dispatch counts itself in
 * walkers, and while that count is above zero unregistering only marks the slot. The last walk to
 * end unlinks the marked slots through tidy.
 */
#include "game/core/ActionDispatcher.h"

#include "orvel/Profiler.h"

namespace orvel::kiln_game::logic {

std::int32_t ActionDispatcher::register_handler(ActionId id, const Handler& handler)
{
    HandlerList& list = handlers_[id];
    list.slots.push_back(Slot{handler, false});
    ++list.live;
    const std::int32_t registration = next_registration_++;
    registrations_.emplace(registration, Registration{id, std::prev(list.slots.end())});
    return registration;
}

void ActionDispatcher::unregister_handler(std::int32_t registration)
{
    const auto found = registrations_.find(registration);
    if (found == registrations_.end())
        return;
    // Copied because the erase below destroys the map's own record.
    const Registration record = found->second;
    registrations_.erase(found);
    const auto list = handlers_.find(record.id);
    if (list == handlers_.end())
        return;
    // If the first of two handlers unregisters the second during a walk, live drops from 2 to 1 at
    // once, but both slots stay linked until walkers is back to 0.
    --list->second.live;
    if (list->second.walkers > 0) {
        // A walk may stand on this slot (its handler may be the one running):
        // it is skipped from now on and unlinked when the walks are done.
        record.slot->removed = true;
        return;
    }
    list->second.slots.erase(record.slot);
    if (list->second.live == 0)
        handlers_.erase(list);
}

void ActionDispatcher::tidy(std::map<ActionId, HandlerList>::iterator list)
{
    HandlerList& handlers = list->second;
    if (handlers.walkers > 0)
        return;
    for (auto slot = handlers.slots.begin(); slot != handlers.slots.end();) {
        if (slot->removed)
            slot = handlers.slots.erase(slot);
        else
            ++slot;
    }
    if (handlers.live == 0)
        handlers_.erase(list);
}

void ActionDispatcher::dispatch(const BaseAction& action)
{
    orvel::ProfileScope scope("ActionDispatcher::dispatch");
    const auto found = handlers_.find(action.id);
    if (found == handlers_.end())
        return;
    HandlerList& list = found->second;
    struct Walk
    {
        ActionDispatcher* self;
        std::map<ActionId, HandlerList>::iterator list;
        ~Walk()
        {
            // Runs on a handler's exception too; otherwise walkers would stay above zero and
            // marked slots would never be unlinked.
            --list->second.walkers;
            self->tidy(list);
        }
    } walk{this, found};
    ++list.walkers;
    for (auto slot = list.slots.begin(); slot != list.slots.end(); ++slot) {
        if (!slot->removed)
            slot->handler(action);
    }
}

std::size_t ActionDispatcher::handler_count(ActionId id) const
{
    const auto found = handlers_.find(id);
    return found == handlers_.end() ? 0 : found->second.live;
}

} // namespace orvel::kiln_game::logic
