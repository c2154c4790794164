#pragma once
// A town building: a clickable map object whose screen opens when the hero arrives.
// Declared with its final base so that the scene's object table can hold it;
// its behaviour comes with its own concern.
#include "sun_vale/scene/MaterialSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject : public MaterialSceneObject
{
};

} // namespace orvel::kiln_game::sun_vale
