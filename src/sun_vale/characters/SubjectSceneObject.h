#pragma once
// A character walking the scene's ways (the hero, the town's people).
// Declared with its final base so that the scene's object table can hold it;
// its behaviour comes with its own concern.
#include "sun_vale/scene/SceneObject.h"

namespace orvel::kiln_game::sun_vale {

class SubjectSceneObject : public SceneObject
{
};

} // namespace orvel::kiln_game::sun_vale
