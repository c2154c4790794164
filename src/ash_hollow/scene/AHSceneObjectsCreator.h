#pragma once
// orvel::kiln_game::ash_hollow::AHSceneObjectsCreator: the second layer's
// maker of the scene objects whose class differs between the layers: the
// HUD object (AHInterfaceSceneObject), the performances catalogue
// (AHPerformancesSceneObject), the home-upgrade object
// (AHHomeUpgradeSceneObject) and each building (AHBuildingSceneObject).
#include "sun_vale/scene/SceneObjectsCreatorBase.h"

namespace orvel::kiln_game::ash_hollow {

class AHSceneObjectsCreator : public sun_vale::SceneObjectsCreatorBase
{
public:
    std::unique_ptr<sun_vale::InterfaceSceneObject> create_interface() override;
    std::unique_ptr<sun_vale::PerformancesSceneObject> create_performances() override;
    std::unique_ptr<sun_vale::HomeUpgradeSceneObject> create_home_upgrade() override;
    std::unique_ptr<sun_vale::BuildingSceneObject> create_building(const std::string& name) override;
};

} // namespace orvel::kiln_game::ash_hollow
