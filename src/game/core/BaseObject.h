#pragma once
// The generic game logic (orvel::kiln_game::logic): logic objects in scenes,
// scenes in a game, the game in a session with its action bus, input
// handlers and player profiles. Both game layers derive from these classes.
// Ownership runs downward through boost::shared_ptr and upward through raw
// back pointers that the holder sets when it takes an object in and clears
// when it lets it go. Everything here runs on the main thread; nothing locks.
//
// BaseObject is the root of scene objects, scenes and profile objects: a
// stream object with nothing of its own. Games and sessions are not BaseObjects.

#include "orvel/Object.h"

namespace orvel::kiln_game::logic {

class BaseObject : public orvel::io::Object
{
public:
    ~BaseObject() override = default;
};

} // namespace orvel::kiln_game::logic
