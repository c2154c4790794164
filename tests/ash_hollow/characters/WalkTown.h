#pragma once
// A town "town" for the second layer's walking characters: way points around
// a centre in the eight directions (the centre half-way down a 768-high
// screen), a vehicles catalogue with the group "tower" ("broom", "carpet")
// and "road" ("cart"), the common properties of the vehicles' effects, and
// real ".a3d" walking animations of the subject "hero" written by the a3d
// writer: on the broom every direction but "up_right", the standing one and
// the effect "spark" (a 1 s animation, placed at the walking animations'
// spot "spark"); on foot only "right".
#include "sun_vale/SunValeTestSupport.h"

#include "a3d/A3dWriter.h"
#include "ash_hollow/characters/AHSubjectRenderable.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ash_hollow_test {

inline const char* walk_town_xml()
{
    return R"(<root><scenes><town>
    <vehicles groups="tower; road">
        <tower vehicles="broom; carpet"><broom speed="200"/><carpet speed="300"/></tower>
        <road vehicles="cart"><cart speed="50"/></road>
    </vehicles>
    <subject_points names="c; l; r; u; d; ul; dl; ur; dr">
        <c position="400; 384" dimensions="0; 0" deep_level="2" linked_points="l; r; u; d; ul; dl; ur; dr"/>
        <l position="200; 384" dimensions="0; 0" deep_level="5" linked_points="c"/>
        <r position="600; 384" dimensions="0; 0" linked_points="c"/>
        <u position="400; 0" dimensions="0; 0" linked_points="c"/>
        <d position="400; 768" dimensions="0; 0" linked_points="c"/>
        <ul position="200; 184" dimensions="0; 0" linked_points="c"/>
        <dl position="200; 584" dimensions="0; 0" linked_points="c"/>
        <ur position="600; 184" dimensions="0; 0" linked_points="c"/>
        <dr position="600; 584" dimensions="0; 0" linked_points="c"/>
    </subject_points>
    <objects><population/></objects>
</town></scenes></root>)";
}

inline const char* walk_common_xml()
{
    return R"(<root><common>
    <vehicle_particles><broom particles="spark; smoke; ">
        <spark over_subject="false"/>
    </broom></vehicle_particles>
</common></root>)";
}

// The scene's and the common property files, registered while it lives.
class WalkProperties
{
public:
    WalkProperties(const std::string& scene_xml, const std::string& common_xml)
    {
        const std::string scene_file = std::filesystem::absolute("props_town.xml").string();
        const std::string common_file = std::filesystem::absolute("props_common.xml").string();
        test_files::write_file(scene_file, scene_xml);
        test_files::write_file(common_file, common_xml);
        auto selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager("town", scene_file);
        selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, common_file);
        selecter->close_files();
    }
    ~WalkProperties() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    WalkProperties(const WalkProperties&) = delete;
    WalkProperties& operator=(const WalkProperties&) = delete;
};

// A square of `size` pixels centred on the animation's position in one
// colour, `frames` frames of `frame_time` s (its play time), with the named
// spots given.
inline void write_walk_animation(const std::string& path, std::uint32_t argb, float size, int frames = 4,
                                 float frame_time = 0.25f,
                                 const std::vector<std::pair<std::string, std::array<float, 3>>>& spots = {})
{
    const std::filesystem::path file = std::filesystem::path(path);
    const std::string stem = file.stem().string();
    std::vector<std::string> names;
    for (int i = 0; i < frames; ++i) {
        const std::string picture = stem + "_" + std::to_string(i);
        names.push_back(picture + ".png");
        fixtures::write_png((file.parent_path() / (picture + ".png")).string(), sun_vale_test::solid(4, 4, argb), 6);
    }
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::frame_sequence_quad("body", names, frame_time, -size / 2, -size / 2, size, size));
    for (const auto& [name, at] : spots) {
        a3dwriter::Placement placement;
        placement.position = at;
        scene.named_transformations.emplace_back(name, placement);
    }
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    a3dwriter::write_file(path, bytes.str());
}

// The broom's spot of the effect "spark": right of and above the centre.
inline std::array<float, 3> walk_spark_spot()
{
    return {24, 8, 0};
}

inline void write_walk_animations()
{
    const std::string broom = sun_vale_test::LevelFolder::level("town") + "/subjects/hero/broom/";
    const std::pair<const char*, std::uint32_t> directions[] = {
        {"right", 0xFFE02020u}, {"up", 0xFF20E020u}, {"down", 0xFF2020E0u}, {"down_right", 0xFFE0E020u}};
    for (const auto& [name, colour] : directions)
        write_walk_animation(broom + name + ".a3d", colour, 16, 4, 0.25f, {{"spark", walk_spark_spot()}});
    write_walk_animation(broom + "idle.a3d", 0xFFE020E0u, 12);
    write_walk_animation(broom + "spark.a3d", 0xFFFFFFFFu, 4, 4, 0.25f);
    write_walk_animation(sun_vale_test::LevelFolder::level("town") + "/subjects/hero/foot/right.a3d", 0xFF20E0E0u,
                         10);
}

// A walker whose renderable is the second layer's.
class AHWalker : public orvel::kiln_game::sun_vale::SubjectSceneObject
{
public:
    AHWalker() : SubjectSceneObject("hero") {}
    boost::shared_ptr<orvel::kiln_game::BaseRenderable> create_renderable() override
    {
        return boost::make_shared<orvel::kiln_game::ash_hollow::AHSubjectRenderable>(this);
    }
    orvel::kiln_game::ash_hollow::AHSubjectRenderable* drawn() const
    {
        return dynamic_cast<orvel::kiln_game::ash_hollow::AHSubjectRenderable*>(renderable.get());
    }
};

// The town running in a game, its resources loaded; the renderables sent to
// the game screen are collected.
class WalkTown
{
public:
    // `prepare` writes more files into the level before its resources load.
    explicit WalkTown(const std::string& scene_xml = walk_town_xml(),
                      const std::string& common_xml = walk_common_xml(), const std::function<void()>& prepare = {})
        : properties(scene_xml, common_xml)
    {
        write_walk_animations();
        if (prepare)
            prepare();
        scene = boost::make_shared<orvel::kiln_game::sun_vale::Scene>("town");
        resources = boost::make_shared<orvel::kiln_game::sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        scene->add_object(vehicles);
        running.session->dispatcher().register_handler(
            orvel::kiln_game::gui::add_renderable_action, [this](const orvel::kiln_game::logic::BaseAction& a) {
                announced.push_back(static_cast<const orvel::kiln_game::AddRenderableEvent&>(a));
            });
        sun_vale_test::load_all(*resources);
        running.game->add_object(scene);
    }

    sun_vale_test::LevelFolder level{"ash_hollow_walk_town"};
    WalkProperties properties;
    sun_vale_test::RunningGame running;
    boost::shared_ptr<orvel::kiln_game::sun_vale::Scene> scene;
    boost::shared_ptr<orvel::kiln_game::sun_vale::SceneResourcesObject> resources;
    boost::shared_ptr<orvel::kiln_game::sun_vale::VehiclesSceneObject> vehicles =
        boost::make_shared<orvel::kiln_game::sun_vale::VehiclesSceneObject>();
    std::vector<orvel::kiln_game::AddRenderableEvent> announced;
};

} // namespace ash_hollow_test
