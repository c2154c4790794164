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

// The object as a resources object, kept like the scene's view above: the
// scene names the same object frame after frame.
SceneResourcesObject* as_resources(logic::BaseSceneObject* object)
{
    thread_local const logic::BaseSceneObject* last_object = nullptr;
    thread_local const std::type_info* last_type = nullptr;
    thread_local SceneResourcesObject* last_resources = nullptr;
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    if (object != last_object || type != last_type) {
        last_resources = dynamic_cast<SceneResourcesObject*>(object);
        last_object = object;
        last_type = type;
    }
    return last_resources;
}

} // namespace

SceneResourcesObject* scene_resources_view(const logic::BaseScene& scene)
{
    if (const auto* game_scene = game_scene_of(scene))
        return as_resources(game_scene->scene_resources_view());
    for (const logic::BaseScene::Entry& entry : scene.objects())
        if (auto* resources = dynamic_cast<SceneResourcesObject*>(entry.get()))
            return resources;
    return nullptr;
}

SceneResourcesObject* object_scene_resources_view(const logic::BaseSceneObject& object)
{
    return object.scene() ? scene_resources_view(*object.scene()) : nullptr;
}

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
