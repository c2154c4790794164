/*
 * Moves a session between games and between profiles, and passes the frame time on to both. A
 * game's owner_ is set before its attach action goes out and cleared only after its detach action,
 * so handlers of either can reach the session from the game. Profile objects are updated whether
 * or not a game is running.
 */
#include "game/core/BaseGameSession.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseProfileObject.h"
#include "game/core/LogicActions.h"
#include "game/core/User.h"

#include <stdexcept>
#include <vector>

namespace orvel::kiln_game::logic {

namespace {

// Copies the pointers so that an object may change the user's table from set_session or on_update
// without breaking the caller's loop.
std::vector<boost::shared_ptr<BaseProfileObject>> profile_objects(const User& user)
{
    std::vector<boost::shared_ptr<BaseProfileObject>> objects;
    objects.reserve(user.objects().size());
    for (const auto& [name, object] : user.objects())
        objects.push_back(object);
    return objects;
}

} // namespace

BaseGameSession::~BaseGameSession()
{
    // The game keeps no pointer to a session that is gone.
    if (game_ && game_->owner_ == this)
        game_->owner_ = nullptr;
}

void BaseGameSession::start_game(const boost::shared_ptr<BaseGame>& game, bool flag)
{
    if (!game)
        throw std::invalid_argument("BaseGameSession::start_game: no game");
    if (game_)
        stop_game();
    game_ = game;
    game_->owner_ = this;
    dispatcher_.dispatch(AttachGameAction(attach_game_action, game, flag));
    game->activate();
    on_game_started();
    // Set last: if a handler or hook above throws, update leaves the stored game alone, while
    // stop_game, which tests only game_, can still detach it.
    running_ = true;
}

void BaseGameSession::stop_game()
{
    if (!game_)
        return;
    running_ = false;
    on_game_stopping();
    const boost::shared_ptr<BaseGame> game = game_;
    game->deactivate();
    dispatcher_.dispatch(ObjectAction(detach_game_action, game));
    game->owner_ = nullptr;
    // A hook or handler above may have changed the current game; only the one stopped here is
    // released.
    if (game_ == game)
        game_.reset();
}

void BaseGameSession::set_user(const boost::shared_ptr<User>& user)
{
    if (user_) {
        for (const auto& object : profile_objects(*user_))
            object->set_session(nullptr);
    }
    user_ = user;
    on_user_changed();
    if (user_) {
        for (const auto& object : profile_objects(*user_))
            object->set_session(this);
    }
}

void BaseGameSession::update(float seconds)
{
    if (game_ && running_) {
        // The local pointer keeps the game alive if its own update stops it.
        const boost::shared_ptr<BaseGame> game = game_;
        game->update(seconds);
    }
    if (user_) {
        const boost::shared_ptr<User> user = user_;
        for (const auto& object : profile_objects(*user))
            object->on_update(seconds);
    }
    on_update(seconds);
}

} // namespace orvel::kiln_game::logic
