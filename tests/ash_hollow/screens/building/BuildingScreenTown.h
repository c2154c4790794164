#pragma once
// The building screen's tests share a second-layer town whose level holds
// the building "taverna" (tabs "foods; goods", group "taverna"), the hero's
// home "house", the buildings "bakery" and "cityhall", a food group
// "taverna", and an interior "buildings/interiors/taverna" with the objects
// "cup", "cup_shadow" and "plate" and the cameras of a 1024-wide window;
// the bus log also records "hide_city" as "hide_city=<0|1>".
#include "../../scene/AHTown.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/Object.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "game/logic/GameScreenActions.h"
#include "sun_vale/hero/BuildingSceneObject.h"

#include <functional>
#include <sstream>

namespace ash_hollow_test {

inline std::string building_town_xml()
{
    return R"(
    <subject_points names="point_1; point_2; point_3">
        <point_1 position="0; 0" dimensions="0; 0" linked_points="point_2"/>
        <point_2 position="100; 0" dimensions="0; 0" linked_points="point_1; point_3"/>
        <point_3 position="300; 0" dimensions="0; 0" linked_points="point_2"/>
    </subject_points>
    <params hero_point="point_1" hero_home="house" start_money="25" time_units_k="1"/>
    <objects>
        <house subject_point="point_1" screen_name="home" screen_group="house"/>
        <taverna subject_point="point_2" screen_name="foods; goods" screen_group="taverna"/>
        <bakery subject_point="point_3" screen_name="foods_3; foods3; 42; duel_x" screen_group=""/>
        <cityhall subject_point="point_3" screen_name="jobs" screen_group="cityhall"/>
    </objects>
    <foods><taverna names="soup"><soup price="3" morale="2" time_units="1"/></taverna></foods>)";
}

inline void write_interior_scene(const std::string& name, const a3dwriter::Scene& animation)
{
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    const std::string file =
        sun_vale_test::LevelFolder::level("main") + "/buildings/interiors/" + name + ".a3d";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    a3dwriter::write_file(file, bytes.str());
}

// An interior with its objects and, when asked, the entering camera.
inline a3dwriter::Scene plain_interior(bool entering_camera)
{
    a3dwriter::Scene animation;
    for (const char* object : {"cup", "cup_shadow", "plate"})
        animation.objects.push_back(a3dwriter::textured_quad(object, "", 4));
    for (const char* camera : {"camera_1024", "camera_enter_1024"}) {
        if (!entering_camera && std::string(camera) == "camera_enter_1024")
            continue;
        a3dwriter::Camera made;
        made.name = camera;
        animation.cameras.push_back(made);
    }
    return animation;
}

struct BuildingTown
{
    explicit BuildingTown(bool entering_camera = true)
        : BuildingTown(Interiors{[entering_camera] {
              write_interior_scene("taverna", plain_interior(entering_camera));
          }})
    {
    }
    // Writes the level's interiors (and their pictures).
    struct Interiors
    {
        std::function<void()> write;
    };
    explicit BuildingTown(const Interiors& interiors) : town(building_town_xml())
    {
        // The level folder exists once the town does, and a scene lists its
        // resources when built: the town is built again with the interior.
        town.level.app.mWidth = 1024;
        interiors.write();
        town.running.game->remove_object(town.scene.get());
        town.scene = ash_hollow_test::AHTown::build();
        sun_vale_test::load_all(*town.scene->scene_resources);
        town.running.game->add_object(town.scene);
        // The buildings read their lists from the objects' design.
        for (const char* name : {"house", "taverna", "bakery", "cityhall"})
            town.scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::BuildingSceneObject>(name));
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("hide_city"),
            [this](const orvel::kiln_game::logic::BaseAction& a) {
                town.log.push_back(
                    std::string("hide_city=") +
                    (static_cast<const orvel::kiln_game::sun_vale::HideCityAction&>(a).hide ? "1" : "0"));
            });
    }

    boost::shared_ptr<orvel::kiln_game::sun_vale::BuildingSceneObject> building(const std::string& name)
    {
        const auto found = town.scene->buildings.find(name);
        return found == town.scene->buildings.end() ? nullptr : found->second.lock();
    }

    AHTown town;
};

} // namespace ash_hollow_test
