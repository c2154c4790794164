#pragma once
// The maker of the four scene objects whose class differs between the game
// layers: the interface object, the performances and home-upgrade
// catalogues and each building. The scene owns one; the scene builder asks
// it while it builds and puts what it gets under shared ownership before
// adding it. Each operation hands the caller a new object that is not in a
// scene, not activated and has read no parameters; an empty pointer means
// the layer makes no such object.
#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject;
class HomeUpgradeSceneObject;
class InterfaceSceneObject;
class PerformancesSceneObject;

class SceneObjectsCreatorBase
{
public:
    virtual ~SceneObjectsCreatorBase() = default;

    virtual std::unique_ptr<InterfaceSceneObject> create_interface() = 0;
    virtual std::unique_ptr<PerformancesSceneObject> create_performances() = 0;
    virtual std::unique_ptr<HomeUpgradeSceneObject> create_home_upgrade() = 0;
    // A building carrying exactly this name; every call makes a new one.
    virtual std::unique_ptr<BuildingSceneObject> create_building(const std::string& name) = 0;
};

} // namespace orvel::kiln_game::sun_vale
