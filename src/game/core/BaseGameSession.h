#pragma once
// A game session: owns the action bus, the current game and the current
// player profile; starts and stops games, announcing them on the bus
// ("attach_game", "detach_game"), and forwards the per-frame update to the
// game and the profile's objects. At most one game is attached at a time.
// The session's destructor does not stop its game (no "detach_game" is
// sent): an application stops the game before it destroys the session.
// Main thread only.

#include "game/core/ActionDispatcher.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::logic {

class BaseGame;
class User;

class BaseGameSession
{
public:
    BaseGameSession() = default;
    virtual ~BaseGameSession();
    BaseGameSession(const BaseGameSession&) = delete;
    BaseGameSession& operator=(const BaseGameSession&) = delete;

    // Stops the current game first, then makes `game` current (it must not
    // be empty): owner set, "attach_game" with the flag, activate,
    // on_game_started, running. Exceptions of the handlers propagate, with
    // the game stored.
    void start_game(const boost::shared_ptr<BaseGame>& game, bool flag);
    // Nothing without a game: running cleared, on_game_stopping, deactivate,
    // "detach_game", owner cleared, the game released.
    void stop_game();
    // Detaches the old profile's objects, stores the new profile (may be
    // empty), on_user_changed, attaches the new profile's objects.
    void set_user(const boost::shared_ptr<User>& user);
    // The running game's update, the profile objects' on_update, on_update.
    void update(float seconds);

    ActionDispatcher& dispatcher() { return dispatcher_; }
    const boost::shared_ptr<User>& user() const { return user_; }
    const boost::shared_ptr<BaseGame>& game() const { return game_; }
    bool running() const { return running_; }
    // The game-wide named resources (fonts, images, animations, sounds) the
    // game GUI looks cursors and dialog pictures up in; empty until the
    // application hands them over.
    const boost::shared_ptr<GameResources>& game_resources() const { return game_resources_; }
    void set_game_resources(const boost::shared_ptr<GameResources>& resources) { game_resources_ = resources; }

protected:
    virtual void on_user_changed() {}
    virtual void on_update(float /*seconds*/) {}
    virtual void on_game_started() {}
    virtual void on_game_stopping() {}

private:
    ActionDispatcher dispatcher_;
    boost::shared_ptr<User> user_;
    boost::shared_ptr<BaseGame> game_;
    boost::shared_ptr<GameResources> game_resources_;
    bool running_ = false;
};

} // namespace orvel::kiln_game::logic
