/*
 * Extends the first layer's scene construction with a fixed set of second-layer objects. The base
 * class fills in the caller's scene pointer, and the objects are then appended to that scene one
 * after another. Each is default-constructed and handed over through a shared pointer, so the
 * builder keeps nothing between calls.
 */
#include "ash_hollow/scene/AHSceneBuilder.h"

#include "ash_hollow/awards/AwardsSceneObject.h"
#include "ash_hollow/characters/AHPopulationSceneObject.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/hero/HeroVehicleSoundSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/map/BloodDuskSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/DuskSceneObject.h"
#include "ash_hollow/scene/ScrollItemsSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/BaseScene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

void AHSceneBuilder::build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                                 const SceneFactory& factory)
{
    // The scene is passed by reference and may be set by this call, so it can be tested and
    // extended only afterwards.
    SVSceneBuilder::build_scene(scene, name, factory);
    if (!scene)
        return;
    // This is the object AHScene::messages() looks up; its text control follows later, in
    // on_ready.
    scene->add_object(boost::make_shared<AHMessagesSceneObject>());
    scene->add_object(boost::make_shared<HeroParamsStatistics>());
    // Supplies the tutorial that AHScene::create_tutorial leaves out.
    scene->add_object(boost::make_shared<AHTutorialSceneObject>());
    scene->add_object(boost::make_shared<DuskSceneObject>());
    scene->add_object(boost::make_shared<BloodDuskSceneObject>());
    scene->add_object(boost::make_shared<HeroVehicleSoundSceneObject>());
    scene->add_object(boost::make_shared<AwardsSceneObject>());
    scene->add_object(boost::make_shared<WebStatisticsSceneObject>());
    scene->add_object(boost::make_shared<AHHomeSceneObject>());
    scene->add_object(boost::make_shared<ScrollItemsSceneObject>());
    // Found again through AHScene::bonuses_object(), which would return an empty pointer without
    // it.
    scene->add_object(boost::make_shared<BonusesSceneObject>());
    scene->add_object(boost::make_shared<RainSceneObject>());
    scene->add_object(boost::make_shared<AHPopulationSceneObject>());
    // The task marks have no other maker; a loaded game gets them back
    // with its saved scene.
    scene->add_object(boost::make_shared<AHTasksMarkersSceneObject>());
}

} // namespace orvel::kiln_game::ash_hollow
