#pragma once
// The way up from a logic object to its session's action bus and the back
// pointer that every logic object keeps: the scene of a scene object, the
// game of a scene, the session of a game. The dispatcher accessors require
// the whole chain (object in a scene, scene in a game, game in a session),
// which holds from an object's activate to its deactivate in a running game;
// a broken chain throws std::logic_error.

namespace orvel::kiln_game::logic {

class ActionDispatcher;
class BaseGame;
class BaseGameObject;
class BaseGameSession;
class BaseScene;
class BaseSceneObject;

BaseScene* owner(const BaseSceneObject& object);
BaseGame* owner(const BaseGameObject& object);
BaseGameSession* owner(const BaseGame& game);

ActionDispatcher& game_dispatcher(const BaseGame& game);
ActionDispatcher& scene_dispatcher(const BaseGameObject& scene);
ActionDispatcher& object_dispatcher(const BaseSceneObject& object);

} // namespace orvel::kiln_game::logic
