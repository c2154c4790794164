#pragma once
// Forward declarations of the game logic's classes, to keep include chains short.

namespace orvel::kiln_game::logic {

class ActionDispatcher;
class BaseGame;
class BaseGameObject;
class BaseGameSession;
class BaseInputHandler;
class BaseObject;
class BaseProfileObject;
class BaseScene;
class BaseSceneObject;
class PacketActionRegistrator;
class User;
class Users;
struct BaseAction;

} // namespace orvel::kiln_game::logic
