/*
 * Both directions go through the registry's single instance, so equal names give equal ids
 * wherever they are built.
 */
#include "game/core/ActionId.h"

#include "game/core/ActionRegistry.h"

namespace orvel::kiln_game::logic {

ActionId::ActionId() : ActionId(std::string()) {}

ActionId::ActionId(const std::string& name) : id_(ActionRegistry::instance().intern(name)) {}

std::string ActionId::name() const
{
    return ActionRegistry::instance().name_of(id_);
}

} // namespace orvel::kiln_game::logic
