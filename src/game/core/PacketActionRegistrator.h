#pragma once
// A group of handler registrations on one dispatcher, undone together when
// the group is destroyed (the last registration first). Objects make one in
// activate (or when they attach to a game), hold it by boost::shared_ptr,
// register their handlers on it and release it in deactivate. The owner
// guarantees that the dispatcher outlives the group.

#include "game/core/ActionDispatcher.h"

#include <list>

namespace orvel::kiln_game::logic {

class PacketActionRegistrator
{
public:
    explicit PacketActionRegistrator(ActionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    explicit PacketActionRegistrator(ActionDispatcher& dispatcher) : dispatcher_(&dispatcher) {}
    ~PacketActionRegistrator();
    PacketActionRegistrator(const PacketActionRegistrator&) = delete;
    PacketActionRegistrator& operator=(const PacketActionRegistrator&) = delete;

    void register_action(ActionId id, const ActionDispatcher::Handler& handler);

    ActionDispatcher* dispatcher() const { return dispatcher_; }

private:
    ActionDispatcher* dispatcher_ = nullptr;
    std::list<std::int32_t> registrations_;
};

} // namespace orvel::kiln_game::logic
