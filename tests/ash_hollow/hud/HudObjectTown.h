#pragma once
// A second-layer town whose scene made its HUD object and HUD over a layout
// written by the test ("root/gui/interface" in the common property
// manager), with a hero that has a skill so that the bars are fed. The
// layout is registered after the town made its first HUD, so a new window
// ("make_app_window") makes the one the tests use. `attached` is cleared.
#include "ash_hollow/scene/AHTown.h"

#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "game/logic/ActionLanguage.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ash_hollow_test {

inline const char* hud_default_layout()
{
    return R"(<root><gui><interface>
    <exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones>
</interface></gui></root>)";
}

struct HudObjectTown
{
    // `town_xml`: the scene description's nodes.
    explicit HudObjectTown(const std::string& layout = hud_default_layout(), const std::string& town_xml = "")
        : town(town_xml)
    {
        const std::string file = std::filesystem::absolute("ah_hud_common.xml").string();
        test_files::write_file(file, layout);
        object = boost::dynamic_pointer_cast<orvel::kiln_game::ash_hollow::AHInterfaceSceneObject>(
            town.scene->interface);
        town.scene->hero->skills.names.push_back("charm");
        town.update();
        first_attached = town.attached;
        orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, file);
        selecter->close_files();
        plain("make_app_window");
        town.update();
        town.attached.clear();
    }

    orvel::kiln_game::ash_hollow::AHInterfaceControl& hud() { return *object->control(); }
    // Solid pictures (name, width, height, argb) written into the level, and
    // a new HUD made over them.
    void remake_with(const std::vector<std::tuple<std::string, int, int, std::uint32_t>>& pictures)
    {
        for (const auto& [name, width, height, argb] : pictures)
            sun_vale_test::LevelFolder::picture("main", name, sun_vale_test::solid(width, height, argb));
        town.scene->scene_resources->load();
        sun_vale_test::load_all(*town.scene->scene_resources);
        plain("make_app_window");
        town.update();
    }
    void plain(const char* id)
    {
        town.send(orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId(id)));
    }
    // Records run through the action language with the buttons' delay.
    void run_delayed(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        auto record = boost::make_shared<orvel::kiln_game::NamedProperties>(name);
        record->set_value("action_delay", "-1.00");
        for (const auto& [key, value] : values)
            record->set_value(key, value);
        orvel::kiln_game::sun_vale::dispatch_custom_actions(orvel::kiln_game::sun_vale::ActionVector{record},
                                                            town.scene.get());
    }

    AHTown town;
    boost::shared_ptr<orvel::kiln_game::ash_hollow::AHInterfaceSceneObject> object;
    std::vector<std::pair<int, int>> first_attached;
};

} // namespace ash_hollow_test
