#pragma once
// Holds one owner's subscriptions on an action bus: every handler added
// through register_action is unregistered when the registrator is destroyed,
// so an object that keeps its registrator as a member cannot be called after
// it is gone. The dispatcher must outlive the registrator. Main thread only.
#include "game/core/ActionDispatcher.h"
#include <cstdint>
#include <vector>

namespace orvel::kiln_game::logic {

class PacketActionRegistrator
{
public:
    explicit PacketActionRegistrator(ActionDispatcher& dispatcher) : dispatcher_(dispatcher) {}
    ~PacketActionRegistrator();
    PacketActionRegistrator(const PacketActionRegistrator&) = delete;
    PacketActionRegistrator& operator=(const PacketActionRegistrator&) = delete;

    void register_action(ActionId id, const ActionDispatcher::Handler& handler);
    ActionDispatcher& dispatcher() const { return dispatcher_; }

private:
    ActionDispatcher& dispatcher_;
    std::vector<std::int32_t> registrations_;
};

} // namespace orvel::kiln_game::logic
