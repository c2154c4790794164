#pragma once
// A thing a game holds (in practice its scenes). Only BaseGame sets and
// clears `owner`: it points to the game exactly while that game holds the
// object.

#include "game/core/BaseObject.h"

namespace orvel::kiln_game::logic {

class BaseGame;

class BaseGameObject : public BaseObject
{
public:
    ~BaseGameObject() override = default;

    virtual void on_update(float /*seconds*/) {}
    // Attached to a game; `owner` is already set.
    virtual void on_added() {}
    // Being detached from its game; `owner` is still set.
    virtual void on_removed() {}
    virtual void activate() {}
    virtual void deactivate() {}

    BaseGame* owner() const { return owner_; }

private:
    friend class BaseGame;
    BaseGame* owner_ = nullptr;
};

} // namespace orvel::kiln_game::logic
