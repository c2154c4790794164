/*
 * Climbs the raw back pointers from a logic object to the action dispatcher of its session. Each
 * dispatcher function checks one link and hands the rest to the next, so the exception's text
 * names the link that was missing. The owner functions check nothing and return null for an
 * unlinked object.
 */
#include "game/core/Dispatchers.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"

#include <stdexcept>

namespace orvel::kiln_game::logic {

BaseScene* owner(const BaseSceneObject& object)
{
    return object.scene();
}

BaseGame* owner(const BaseGameObject& object)
{
    return object.owner();
}

BaseGameSession* owner(const BaseGame& game)
{
    return game.owner();
}

ActionDispatcher& game_dispatcher(const BaseGame& game)
{
    BaseGameSession* session = game.owner();
    if (!session)
        throw std::logic_error("game_dispatcher: the game has no session");
    return session->dispatcher();
}

ActionDispatcher& scene_dispatcher(const BaseGameObject& scene)
{
    BaseGame* game = scene.owner();
    if (!game)
        throw std::logic_error("scene_dispatcher: the scene is in no game");
    return game_dispatcher(*game);
}

ActionDispatcher& object_dispatcher(const BaseSceneObject& object)
{
    BaseScene* scene = object.scene();
    if (!scene)
        throw std::logic_error("object_dispatcher: the object is in no scene");
    // A scene is itself a BaseGameObject, so its link to the game is checked there.
    return scene_dispatcher(*scene);
}

} // namespace orvel::kiln_game::logic
