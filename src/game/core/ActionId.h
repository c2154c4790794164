#pragma once
// orvel::kiln_game::logic::ActionId: the small number that identifies an
// action on a session's action bus, got by interning the action's name in
// the process-wide ActionRegistry. Source files define their ids as globals
// built from names, so every file that names an action holds the same
// number. Ids compare only with each other; never store one.

#include <cstdint>
#include <string>

namespace orvel::kiln_game::logic {

class ActionId
{
public:
    // The id of the empty name (the action bus's default entries).
    ActionId();
    explicit ActionId(const std::string& name);
    explicit ActionId(const char* name) : ActionId(std::string(name)) {}

    int32_t value() const { return id_; }
    // The name the id was interned from.
    std::string name() const;

    friend bool operator==(const ActionId& a, const ActionId& b) { return a.id_ == b.id_; }
    friend bool operator!=(const ActionId& a, const ActionId& b) { return a.id_ != b.id_; }
    friend bool operator<(const ActionId& a, const ActionId& b) { return a.id_ < b.id_; }

private:
    int32_t id_ = 0;
};

} // namespace orvel::kiln_game::logic
