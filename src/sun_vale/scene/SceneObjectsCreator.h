#pragma once
// The first layer's maker of the layer-specific scene objects, installed by
// the first layer's scene constructor.
#include "sun_vale/scene/SceneObjectsCreatorBase.h"

namespace orvel::kiln_game::sun_vale {

class SceneObjectsCreator : public SceneObjectsCreatorBase
{
};

} // namespace orvel::kiln_game::sun_vale
