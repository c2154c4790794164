#pragma once
// Action records of the logic files. A record is built on the sender's
// stack, passed by constant reference to every handler and destroyed after
// dispatch returns; a handler tells records apart by `id` and reads the
// record type that belongs to that id. Other libraries add record types the
// same way: a plain structure deriving from BaseAction.

#include "game/core/ActionId.h"

#include <boost/shared_ptr.hpp>

namespace orvel::io {
class Object;
}

namespace orvel::kiln_game::logic {

class BaseGame;
class BaseInputHandler;

// "save_game", "load_game" and every action without data.
struct BaseAction
{
    explicit BaseAction(ActionId action) : id(action) {}

    ActionId id;
};

// "detach_game" (the object is the game).
struct ObjectAction : BaseAction
{
    ObjectAction(ActionId action, const boost::shared_ptr<orvel::io::Object>& concerned)
        : BaseAction(action), object(concerned)
    {
    }

    boost::shared_ptr<orvel::io::Object> object;
};

// "attach_game": the game and whether its screen opens at once.
struct AttachGameAction : BaseAction
{
    AttachGameAction(ActionId action, const boost::shared_ptr<BaseGame>& attached, bool open_now)
        : BaseAction(action), game(attached), flag(open_now)
    {
    }

    boost::shared_ptr<BaseGame> game;
    bool flag = false;
};

// "attach_input_handler", "detach_input_handler".
struct InputHandlerAction : BaseAction
{
    InputHandlerAction(ActionId action, BaseInputHandler* input_handler) : BaseAction(action), handler(input_handler)
    {
    }

    BaseInputHandler* handler = nullptr;
};

} // namespace orvel::kiln_game::logic
