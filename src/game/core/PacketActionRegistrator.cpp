#include "game/core/PacketActionRegistrator.h"

namespace orvel::kiln_game::logic {

PacketActionRegistrator::~PacketActionRegistrator()
{
    while (!registrations_.empty()) {
        dispatcher_->unregister_handler(registrations_.back());
        registrations_.pop_back();
    }
}

void PacketActionRegistrator::register_action(ActionId id, const ActionDispatcher::Handler& handler)
{
    registrations_.push_back(dispatcher_->register_handler(id, handler));
}

} // namespace orvel::kiln_game::logic
