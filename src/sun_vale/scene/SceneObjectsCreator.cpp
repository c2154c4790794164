#include "sun_vale/scene/SceneObjectsCreator.h"

#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"

namespace orvel::kiln_game::sun_vale {

// FIXME: the first layer's home-upgrade catalogue is made here once its
// class is built; until then the scene gets none, as a scene read from a
// file whose block names no such object.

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
    return {};
}

std::unique_ptr<BuildingSceneObject> SceneObjectsCreator::create_building(const std::string& name)
{
    return std::make_unique<BuildingSceneObject>(name);
}

} // namespace orvel::kiln_game::sun_vale
