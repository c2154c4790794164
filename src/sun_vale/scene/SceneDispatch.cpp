/*
 * Climbs the owner links afresh on each call and caches nothing, so the result follows the
 * object's current attachment; the object lookup finishes through the scene lookup.
 */
#include "sun_vale/scene/SceneDispatch.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"

namespace orvel::kiln_game::sun_vale {

logic::ActionDispatcher* find_scene_dispatcher(const logic::BaseGameObject& scene)
{
    logic::BaseGame* game = scene.owner();
    // A null game carries on as a null session, so one final test covers both gaps.
    logic::BaseGameSession* session = game ? game->owner() : nullptr;
    return session ? &session->dispatcher() : nullptr;
}

logic::ActionDispatcher* find_object_dispatcher(const logic::BaseSceneObject& object)
{
    logic::BaseScene* scene = object.scene();
    return scene ? find_scene_dispatcher(*scene) : nullptr;
}

} // namespace orvel::kiln_game::sun_vale
