#pragma once
// The first layer's maker of the layer-specific scene objects, installed by
// the first layer's scene constructor: its interface object, performances
// and home-upgrade catalogues and its buildings.
#include "sun_vale/scene/SceneObjectsCreatorBase.h"

namespace orvel::kiln_game::sun_vale {

class SceneObjectsCreator : public SceneObjectsCreatorBase
{
public:
    std::unique_ptr<InterfaceSceneObject> create_interface() override;
    std::unique_ptr<PerformancesSceneObject> create_performances() override;
    std::unique_ptr<HomeUpgradeSceneObject> create_home_upgrade() override;
    std::unique_ptr<BuildingSceneObject> create_building(const std::string& name) override;
};

} // namespace orvel::kiln_game::sun_vale
