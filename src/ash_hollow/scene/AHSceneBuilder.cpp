#include "ash_hollow/scene/AHSceneBuilder.h"

#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/DuskSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"
#include "game/core/BaseScene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

void AHSceneBuilder::build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                                 const SceneFactory& factory)
{
    SVSceneBuilder::build_scene(scene, name, factory);
    if (!scene)
        return;
    scene->add_object(boost::make_shared<AHMessagesSceneObject>());
    scene->add_object(boost::make_shared<HeroParamsStatistics>());
    // The tutorial's place.
    scene->add_object(boost::make_shared<DuskSceneObject>());
    // The blood dusk's, the vehicle sound's and the awards' places.
    scene->add_object(boost::make_shared<WebStatisticsSceneObject>());
    scene->add_object(boost::make_shared<AHHomeSceneObject>());
    // The scroll items', the bonuses', the rain's and the population's places.
}

} // namespace orvel::kiln_game::ash_hollow
