#pragma once
// The player's character on the town map.
// Declared with its final base so that the scene's object table can hold it;
// its behaviour comes with its own concern.
#include "sun_vale/characters/SubjectSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class HeroSceneObject : public SubjectSceneObject
{
public:
    HeroSceneObject() : SubjectSceneObject("hero") {}
};

} // namespace orvel::kiln_game::sun_vale
