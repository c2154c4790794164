#include "game/logic/SceneLookups.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/logic/GameScene.h"
#include "game/logic/SceneResourcesObject.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<SceneResourcesObject> scene_resources(const logic::BaseScene& scene)
{
    if (const auto* game_scene = dynamic_cast<const GameScene*>(&scene))
        return boost::dynamic_pointer_cast<SceneResourcesObject>(game_scene->scene_resources_object());
    for (const logic::BaseScene::Entry& entry : scene.objects())
        if (auto resources = boost::dynamic_pointer_cast<SceneResourcesObject>(entry))
            return resources;
    return {};
}

boost::shared_ptr<SceneResourcesObject> object_scene_resources(const logic::BaseSceneObject& object)
{
    return object.scene() ? scene_resources(*object.scene()) : boost::shared_ptr<SceneResourcesObject>();
}

boost::shared_ptr<GameResources> object_game_resources(const logic::BaseSceneObject& object)
{
    const logic::BaseScene* scene = object.scene();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->owner() : nullptr;
    return session ? session->game_resources() : boost::shared_ptr<GameResources>();
}

} // namespace orvel::kiln_game::sun_vale
