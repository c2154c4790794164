/*
 * Keeps two maps in step, name to id and id to name, by entering a new name in both under the same
 * number.
 */
#include "game/core/ActionRegistry.h"

namespace orvel::kiln_game::logic {

ActionRegistry& ActionRegistry::instance()
{
    // Built at the first call, so globals of other source files can intern names during start-up
    // in any order.
    static ActionRegistry registry;
    return registry;
}

int32_t ActionRegistry::intern(const std::string& name)
{
    const auto found = by_name_.find(name);
    if (found != by_name_.end())
        return found->second;
    const int32_t id = next_id_++;
    by_name_.emplace(name, id);
    by_id_.emplace(id, name);
    return id;
}

std::string ActionRegistry::name_of(int32_t id) const
{
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? std::string() : found->second;
}

} // namespace orvel::kiln_game::logic
