#pragma once
// Something a game layer keeps in a player's profile (the second layer's
// player and tutorial objects, for example), stored under its name. While the
// profile is the session's current one the object is attached to that
// session: it is told so, and updated every frame.

#include "game/core/BaseObject.h"

#include <string>

namespace orvel::kiln_game::logic {

class BaseGameSession;

class BaseProfileObject : public BaseObject
{
public:
    BaseProfileObject() = default;
    explicit BaseProfileObject(const std::string& name) : name_(name) {}
    ~BaseProfileObject() override = default;

    virtual void on_update(float /*seconds*/) {}
    virtual void on_attached() {}
    // Called while `session` still names the session being left.
    virtual void on_detached() {}

    // Detaches from the current session (on_detached), stores the new one
    // (may be null) and attaches to it (on_attached).
    void set_session(BaseGameSession* session);

    const std::string& name() const { return name_; }
    BaseGameSession* session() const { return session_; }

protected:
    // For a derived class's read, which restores the name.
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
    BaseGameSession* session_ = nullptr;
};

} // namespace orvel::kiln_game::logic
