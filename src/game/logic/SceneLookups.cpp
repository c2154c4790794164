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
struct KeptView
{
    const logic::BaseScene* scene = nullptr;
    const std::type_info* type = nullptr;
    const GameScene* view = nullptr;
};
thread_local KeptView kept_view;

// Out of line, so that the kept answer costs no more than its comparison.
[[gnu::noinline]] const GameScene* cast_game_scene(const logic::BaseScene& scene, const std::type_info* type)
{
    kept_view = {&scene, type, dynamic_cast<const GameScene*>(&scene)};
    return kept_view.view;
}

inline const GameScene* game_scene_of(const logic::BaseScene& scene)
{
    const std::type_info* type = &typeid(scene);
    if (&scene == kept_view.scene && type == kept_view.type)
        return kept_view.view;
    return cast_game_scene(scene, type);
}

// The object as a resources object, kept like the scene's view above: the
// scene names the same object frame after frame.
struct KeptResources
{
    const logic::BaseSceneObject* object = nullptr;
    const std::type_info* type = nullptr;
    SceneResourcesObject* resources = nullptr;
};
thread_local KeptResources kept_resources;

[[gnu::noinline]] SceneResourcesObject* cast_resources(logic::BaseSceneObject* object, const std::type_info* type)
{
    kept_resources = {object, type, dynamic_cast<SceneResourcesObject*>(object)};
    return kept_resources.resources;
}

inline SceneResourcesObject* as_resources(logic::BaseSceneObject* object)
{
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    if (object == kept_resources.object && type == kept_resources.type)
        return kept_resources.resources;
    return cast_resources(object, type);
}

// A scene that is no game scene: the first resources object it holds.
[[gnu::noinline]] SceneResourcesObject* search_resources(const logic::BaseScene& scene)
{
    for (const logic::BaseScene::Entry& entry : scene.objects())
        if (auto* resources = dynamic_cast<SceneResourcesObject*>(entry.get()))
            return resources;
    return nullptr;
}

} // namespace

SceneResourcesObject* scene_resources_view(const logic::BaseScene& scene)
{
    if (const auto* game_scene = game_scene_of(scene))
        return as_resources(game_scene->scene_resources_view());
    return search_resources(scene);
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
