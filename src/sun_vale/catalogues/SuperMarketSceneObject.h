#pragma once
// The super-market catalogue of a scene.
// Declared with its final base so that the scene's object table can hold it;
// its behaviour comes with its own concern.
#include "sun_vale/scene/SceneObject.h"

namespace orvel::kiln_game::sun_vale {

class SuperMarketSceneObject : public SceneObject
{
};

} // namespace orvel::kiln_game::sun_vale
