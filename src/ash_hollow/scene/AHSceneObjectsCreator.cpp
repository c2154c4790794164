/*
 * Selects the second layer's classes for the interface, performances, home upgrade and building
 * objects. Both AHScene constructors install this creator. Each call makes a new object and gives
 * its sole ownership to the caller through a pointer to the first layer's base class.
 */
#include "ash_hollow/scene/AHSceneObjectsCreator.h"

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"
#include "ash_hollow/hero/AHBuildingSceneObject.h"
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

std::unique_ptr<sun_vale::InterfaceSceneObject> AHSceneObjectsCreator::create_interface()
{
    return std::make_unique<AHInterfaceSceneObject>();
}

std::unique_ptr<sun_vale::PerformancesSceneObject> AHSceneObjectsCreator::create_performances()
{
    return std::make_unique<AHPerformancesSceneObject>();
}

std::unique_ptr<sun_vale::HomeUpgradeSceneObject> AHSceneObjectsCreator::create_home_upgrade()
{
    return std::make_unique<AHHomeUpgradeSceneObject>();
}

std::unique_ptr<sun_vale::BuildingSceneObject> AHSceneObjectsCreator::create_building(const std::string& name)
{
    return std::make_unique<AHBuildingSceneObject>(name);
}

} // namespace orvel::kiln_game::ash_hollow
