#pragma once
// The maker of the layer-specific objects that the scene builder adds (the
// interface, the performances, the home upgrade, the buildings); the second
// layer gives its scene its own. Declared with its final name so that the
// scene can hold one; its operations come with the objects they make.
namespace orvel::kiln_game::sun_vale {

class SceneObjectsCreator
{
public:
    virtual ~SceneObjectsCreator() = default;
};

} // namespace orvel::kiln_game::sun_vale
