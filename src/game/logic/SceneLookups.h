#pragma once
// Where the first layer's objects find their scene's resources and the
// game-wide resources: through the scene, its game and the game's session.
// Every answer is empty when a link of that chain is missing. Main thread
// only.

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject;

// The scene's resources object: the one its GameScene view names, otherwise
// the first one among its objects.
boost::shared_ptr<SceneResourcesObject> scene_resources(const logic::BaseScene& scene);
// The resources object of the object's scene.
boost::shared_ptr<SceneResourcesObject> object_scene_resources(const logic::BaseSceneObject& object);
// The same two without a reference taken (the object lives while its scene
// names it or holds it): for checks that every object makes every frame.
SceneResourcesObject* scene_resources_view(const logic::BaseScene& scene);
SceneResourcesObject* object_scene_resources_view(const logic::BaseSceneObject& object);
// The game resources of the session that runs the object's scene's game.
boost::shared_ptr<GameResources> object_game_resources(const logic::BaseSceneObject& object);

} // namespace orvel::kiln_game::sun_vale
