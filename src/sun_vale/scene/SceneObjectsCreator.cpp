/*
 * Supplies the first layer's classes behind the factory interface: three calls return an SV class
 * through its base type, while buildings are plain BuildingSceneObject instances.
 */
#include "sun_vale/scene/SceneObjectsCreator.h"

#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"

namespace orvel::kiln_game::sun_vale {

std::unique_ptr<InterfaceSceneObject> SceneObjectsCreator::create_interface()
{
    return std::make_unique<SVInterfaceSceneObject>();
}

std::unique_ptr<PerformancesSceneObject> SceneObjectsCreator::create_performances()
{
    return std::make_unique<SVPerformancesSceneObject>();
}

std::unique_ptr<HomeUpgradeSceneObject> SceneObjectsCreator::create_home_upgrade()
{
    return std::make_unique<SVHomeUpgradeSceneObject>();
}

// The name goes to the constructor unchecked; SceneObjectTable later lists and indexes the
// building by its name().
std::unique_ptr<BuildingSceneObject> SceneObjectsCreator::create_building(const std::string& name)
{
    return std::make_unique<BuildingSceneObject>(name);
}

} // namespace orvel::kiln_game::sun_vale
