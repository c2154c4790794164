#pragma once
// The maker of the four scene objects whose class differs between the game
// layers: the interface object, the performances and home-upgrade
// catalogues and each building. The scene owns one; the scene builder asks
// it while it builds. Its operations come with the classes they make.
namespace orvel::kiln_game::sun_vale {

class SceneObjectsCreatorBase
{
public:
    virtual ~SceneObjectsCreatorBase() = default;
};

} // namespace orvel::kiln_game::sun_vale
