#pragma once
// The action bus of an object's or a scene's session, or null when a link of
// the chain (object, scene, game, session) is missing: a first-layer object
// announces nothing while it is not part of a running game.
namespace orvel::kiln_game::logic {
class ActionDispatcher;
class BaseGameObject;
class BaseSceneObject;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

logic::ActionDispatcher* find_object_dispatcher(const logic::BaseSceneObject& object);
logic::ActionDispatcher* find_scene_dispatcher(const logic::BaseGameObject& scene);

} // namespace orvel::kiln_game::sun_vale
