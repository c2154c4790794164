/*
 * Keeps the number the dispatcher returns for each registered handler, because unregistering needs
 * that number and not the action id or handler.
 */
#include "game/core/PacketActionRegistrator.h"

namespace orvel::kiln_game::logic {

PacketActionRegistrator::~PacketActionRegistrator()
{
    for (std::int32_t registration : registrations_)
        dispatcher_.unregister_handler(registration);
}

void PacketActionRegistrator::register_action(ActionId id, const ActionDispatcher::Handler& handler)
{
    registrations_.push_back(dispatcher_.register_handler(id, handler));
}

} // namespace orvel::kiln_game::logic
