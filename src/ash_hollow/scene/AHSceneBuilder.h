#pragma once
// orvel::kiln_game::ash_hollow::AHSceneBuilder: builds a second-layer
// scene: the first layer's build (SVSceneBuilder: resources, the objects of
// the scene's description, the catalogues), then the second layer's fixed
// objects, new ones for every scene, in this order, which is the order
// they start, update, save and are found in: the messages, the quest
// statistics, the tutorial, the dusk, the blood dusk, the hero's vehicle
// sound, the quest awards, the usage statistics, the home object, the
// scroll items, the bonuses, the rain, the passer-by and the task marks over
// the buildings. A failure of the first layer's build adds none of them.
// Stateless; main thread only.
#include "sun_vale/scene/SVSceneBuilder.h"

namespace orvel::kiln_game::ash_hollow {

class AHSceneBuilder : public sun_vale::SVSceneBuilder
{
public:
    void build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                     const SceneFactory& factory) override;
};

} // namespace orvel::kiln_game::ash_hollow
