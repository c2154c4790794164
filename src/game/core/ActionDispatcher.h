#pragma once
// The action bus of a game session: a sender fills an action record (its
// first member is the action's id) and calls dispatch; every handler
// registered for that id is called with the record, in registration order.
// Registration ids are handed out 0, 1, 2 ... and never reused.
//
// dispatch walks the live handler list: a handler registered for the action
// during its dispatch is called later in that dispatch, and one unregistered
// before its turn is not called. Unlinking is deferred while a walk is on the
// list, so a handler may unregister itself, or the action's last handler,
// from inside the dispatch; nested dispatches of any id are allowed. An
// empty handler throws boost::bad_function_call when its turn comes; that
// and any exception of a handler end the walk and propagate.
// Main thread only; no locks.

#include "game/core/ActionId.h"
#include "game/core/BaseAction.h"

#include <boost/function.hpp>

#include <cstdint>
#include <list>
#include <map>

namespace orvel::kiln_game::logic {

class ActionDispatcher
{
public:
    using Handler = boost::function<void(const BaseAction&)>;

    ActionDispatcher() = default;
    ActionDispatcher(const ActionDispatcher&) = delete;
    ActionDispatcher& operator=(const ActionDispatcher&) = delete;

    // Appends a copy of the handler to the id's list; returns the registration id.
    std::int32_t register_handler(ActionId id, const Handler& handler);
    // Removes that registration; an id that is not registered is ignored.
    void unregister_handler(std::int32_t registration);
    void dispatch(const BaseAction& action);

    // Whether any handler is registered for the id.
    bool has_handlers(ActionId id) const { return handlers_.count(id) != 0; }
    std::size_t handler_count(ActionId id) const;

private:
    struct Slot
    {
        Handler handler;
        bool removed = false;
    };
    struct HandlerList
    {
        std::list<Slot> slots;
        std::size_t live = 0;
        int walkers = 0;
    };
    struct Registration
    {
        ActionId id;
        std::list<Slot>::iterator slot;
    };

    // Drops the slots unregistered during walks, and the list when it is empty.
    void tidy(std::map<ActionId, HandlerList>::iterator list);

    std::int32_t next_registration_ = 0;
    std::map<ActionId, HandlerList> handlers_;
    std::map<std::int32_t, Registration> registrations_;
};

} // namespace orvel::kiln_game::logic
