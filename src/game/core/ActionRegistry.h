#pragma once
// orvel::kiln_game::logic::ActionRegistry: the process-wide table that turns
// action names into small ids, handed out 0, 1, 2 ... in the order the names
// are first interned. The numbers depend on the order of the start-up
// registrations of all source files, so nothing may store or compare them
// with anything but other ids of the same run: the name is the identity.
// Names compare byte for byte; the empty name is a name like any other.
// Not locked: all start-up internings run before other threads exist, and
// later internings (the action bus's empty name) stay on the main thread.

#include <cstdint>
#include <map>
#include <string>

namespace orvel::kiln_game::logic {

class ActionRegistry
{
public:
    // Built on first use, destroyed at process exit.
    static ActionRegistry& instance();

    // The name's id, entering the name under the next id when it is new.
    int32_t intern(const std::string& name);
    // The name of an id; empty for an id never handed out.
    std::string name_of(int32_t id) const;
    size_t size() const { return by_name_.size(); }

private:
    ActionRegistry() = default;

    std::map<std::string, int32_t> by_name_;
    std::map<int32_t, std::string> by_id_;
    int32_t next_id_ = 0;
};

} // namespace orvel::kiln_game::logic
