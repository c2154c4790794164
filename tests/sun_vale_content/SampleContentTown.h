#pragma once
// The sample content below the checkout's data/ folder, copied into a fresh
// working folder laid out as the program's folder, with the level "main"
// built from it by the real scene builder, the real hero, buildings and
// catalogues, and the skin reading the content's English texts.
#include "sun_vale/SunValeTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/logic/CustomAction.h"
#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sun_vale_test {

// The checkout's data/ folder.
inline std::filesystem::path content_folder()
{
    return SUN_VALE_CONTENT_DIR;
}

// The top folders of the content that the program reads (the rest of
// data/ is its scripts).
inline const std::vector<std::string>& content_top_folders()
{
    static const std::vector<std::string> folders{"xml", "xml_en", "data", "data_en"};
    return folders;
}

// The second layer's folder below data/, laid out as data/ and packed over
// it for the second layer's program.
inline constexpr char layer_folder[] = "ash_hollow";

inline std::string read_content_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One building of the town as the scripts lay it out (town.sh).
struct ContentBuilding
{
    std::string name;
    std::string screen_name;
    std::string screen_group;
};

// Every panel of the first layer's building screens factory has one
// building; the home has its own kind.
inline const std::vector<ContentBuilding>& content_buildings()
{
    static const std::vector<ContentBuilding> buildings{
        {"dom", "home", "home"},
        {"ratusha", "jobs", "ratusha"},
        {"colledge", "skill_courses", "colledge"},
        {"bashnya", "spells", "bashnya"},
        {"taverna", "foods", "taverna"},
        {"zoopark", "pets", "zoopark"},
        {"mebel", "furnitures", "mebel"},
        {"lavka", "goods", "lavka"},
        {"konushnya", "vehicles", "konushnya"},
        {"teatr", "performances", "teatr"},
        {"morf", "character_modifications", "morf"},
        {"atelie", "clothing", "atelie"},
        {"alchim", "super_market", "alchim"},
        {"gazeta", "news_paper", "gazeta"},
        {"stadion", "duel", "stadion"},
    };
    return buildings;
}

class SampleContentTown
{
public:
    // Builds the level "main" as a layer's game does; the first layer's
    // builder and scene when empty.
    using BuildScene = std::function<boost::shared_ptr<orvel::kiln_game::logic::BaseScene>()>;

    // `loose`: the content is copied into the working folder; otherwise the
    // caller has mounted it in archives. `before_town` sees the running game
    // before the town joins it (and sends its pictures to the game screen).
    explicit SampleContentTown(bool loose = true, const std::function<void(RunningGame&)>& before_town = {},
                               const BuildScene& build = {})
        : level("sun_vale_content")
    {
        if (loose)
            for (const std::string& top : content_top_folders())
                std::filesystem::copy(content_folder() / top, top, std::filesystem::copy_options::recursive);
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        // The skins as the program sets them up over the content.
        orvel::kiln::Skin::set_values_file("xml_en/properties_en.xml");
        orvel::kiln::Skin::set_text_file("xml_en/en.xml");
        orvel::kiln::Skin::set_resources_file("xml/resources.xml");
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        orvel::kiln::Skin::set_common_values_file("xml/properties.xml");
        orvel::kiln::Skin::create_common(&manifests);
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
        if (build) {
            made = build();
        } else {
            orvel::kiln_game::sun_vale::SVSceneBuilder builder;
            builder.build_scene(made, "main", [](const std::string& name) {
                return boost::make_shared<orvel::kiln_game::sun_vale::Scene>(name);
            });
        }
        scene = boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::Scene>(made);
        if (!scene)
            return;
        load_all(*scene->scene_resources);
        if (before_town)
            before_town(running);
        running.game->add_object(scene);
    }
    ~SampleContentTown()
    {
        while (!running.game->scenes().empty())
            running.game->remove_object(running.game->scenes().front().get());
        scene.reset();
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::Skin::set_values_file(skin_files.values);
        orvel::kiln::Skin::set_common_values_file(skin_files.common_values);
        orvel::kiln::Skin::set_text_file(skin_files.text);
        orvel::kiln::Skin::set_resources_file(skin_files.resources);
        orvel::kiln::Skin::set_language(skin_files.language);
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }
    SampleContentTown(const SampleContentTown&) = delete;
    SampleContentTown& operator=(const SampleContentTown&) = delete;

    void custom(const std::string& name, const std::map<std::string, std::string>& values)
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    void update(float seconds = 0.1f) { scene->on_update(seconds); }

    // The skins' settings before the town, given back when it goes, since
    // they outlive it.
    struct SkinFiles
    {
        std::string values = orvel::kiln::Skin::values_file();
        std::string common_values = orvel::kiln::Skin::common_values_file();
        std::string text = orvel::kiln::Skin::text_file();
        std::string resources = orvel::kiln::Skin::resources_file();
        std::string language = orvel::kiln::Skin::language();
    } skin_files;
    LevelFolder level;
    RunningGame running;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<orvel::kiln_game::sun_vale::Scene> scene;
};

} // namespace sun_vale_test
