#pragma once
// The registration the town map's weather and passers-by share: one handler
// for "hide_city" (a screen covers the town or it shows again) and for
// "custom_action" (the scripts' switches), on the object's dispatcher.
#include "game/core/ActionDispatcher.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::logic {
class BaseSceneObject;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::ash_hollow {

// Empty when the object reaches no dispatcher; dropping the result undoes
// both registrations.
boost::shared_ptr<logic::PacketActionRegistrator> register_town_actions(const logic::BaseSceneObject& object,
                                                                       const logic::ActionDispatcher::Handler& handler);

} // namespace orvel::kiln_game::ash_hollow
