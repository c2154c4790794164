#include "game/logic/SceneLookups.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/logic/GameScene.h"
#include "game/logic/SceneResourcesObject.h"

#include <boost/pointer_cast.hpp>

#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

// The scene's GameScene view. Every scene object asks on every frame until
// it is ready, and the cross cast walks the scene's whole class tree, so the
// last answer is kept: for the same object address and the same dynamic type
// the cast gives the same view (a scene made anew at a freed address is of
// its own type, or laid out as the last one was).
const GameScene* game_scene_of(const logic::BaseScene& scene)
{
    thread_local const logic::BaseScene* last_scene = nullptr;
    thread_local const std::type_info* last_type = nullptr;
    thread_local const GameScene* last_view = nullptr;
    const std::type_info* type = &typeid(scene);
    if (&scene != last_scene || type != last_type) {
        last_view = dynamic_cast<const GameScene*>(&scene);
        last_scene = &scene;
        last_type = type;
    }
    return last_view;
}

} // namespace

boost::shared_ptr<SceneResourcesObject> scene_resources(const logic::BaseScene& scene)
{
    if (const auto* game_scene = game_scene_of(scene))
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
