#include "sun_vale/scene/SceneObjectsCreator.h"

#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"

namespace orvel::kiln_game::sun_vale {

// FIXME: the first layer's interface object, home-upgrade catalogue and its
// buildings are made here as each of their classes is
// built; until then the scene gets none of them, as a scene read from a file
// whose block names no such object.

std::unique_ptr<InterfaceSceneObject> SceneObjectsCreator::create_interface()
{
    return {};
}

std::unique_ptr<PerformancesSceneObject> SceneObjectsCreator::create_performances()
{
    return std::make_unique<SVPerformancesSceneObject>();
}

std::unique_ptr<HomeUpgradeSceneObject> SceneObjectsCreator::create_home_upgrade()
{
    return {};
}

std::unique_ptr<BuildingSceneObject> SceneObjectsCreator::create_building(const std::string& /*name*/)
{
    return {};
}

} // namespace orvel::kiln_game::sun_vale
