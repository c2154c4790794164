#pragma once
// A game: owns the scenes of one play-through and drives them every frame.
// The session that runs it is its owner (null while it is not started);
// scenes added while it has a session are activated at once, the others
// when it starts. While `state` is negative the game is not updated and
// is_running is false (the game GUI then passes no input to the scene).
//
// Stored block: int32 version (0, not checked), the scene count (-2 escapes
// to a following count), then each scene as a shared reference; a derived
// game writes its own block after this one.

#include "game/core/BaseGameObject.h"
#include "orvel/Object.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace orvel::kiln_game::logic {

class BaseGameSession;

class BaseGame : public orvel::io::Object
{
public:
    using Entry = boost::shared_ptr<BaseGameObject>;

    BaseGame() = default;
    // Removes every scene front to back with the full removal.
    ~BaseGame() override;
    BaseGame(const BaseGame&) = delete;
    BaseGame& operator=(const BaseGame&) = delete;

    void write(orvel::io::OStream& stream) const override;
    // Removes the scenes held (with their hooks), then reads and links the
    // stored ones, activating them when the game has a session.
    void read(orvel::io::IStream& stream) override;

    // Called after the scenes' updates.
    virtual void on_update(float /*seconds*/) {}
    virtual void on_object_added(const Entry& /*entry*/) {}
    // Called first when a scene is removed.
    virtual void on_object_removed(const Entry& /*entry*/) {}
    virtual void activate();
    virtual void deactivate();

    // The per-frame update: the scenes still held, in order, then on_update.
    void update(float seconds);
    // Takes a scene in at the end, removing it from the game that holds it first.
    void add_object(const Entry& entry);
    // The removed scene's pointer, or empty (and no change) when not held.
    Entry remove_object(BaseGameObject* object);

    bool is_running() const { return state_ >= 0; }
    std::int32_t state() const { return state_; }
    void set_state(std::int32_t state) { state_ = state; }
    BaseGameSession* owner() const { return owner_; }
    const std::vector<Entry>& scenes() const { return scenes_; }

private:
    friend class BaseGameSession;

    void remove_all();

    BaseGameSession* owner_ = nullptr;
    std::vector<Entry> scenes_;
    std::int32_t state_ = 0;
};

} // namespace orvel::kiln_game::logic
