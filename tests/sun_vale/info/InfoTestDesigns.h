#pragma once
// The designs of the information windows' tests: registers the common and
// the language property managers from texts written by the test into the
// running selecter (the town fixtures make a bare one), and reloads the
// scene's resources after the test has written more pictures.
#include "sun_vale/SunValeTestSupport.h"

#include "game/logic/SceneResourcesObject.h"
#include "properties/PropertyManagerSelecter.h"

#include <filesystem>
#include <string>
#include <utility>

namespace sun_vale_test {

inline void register_info_designs(const std::string& common, const std::string& language = "<root/>")
{
    orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    if (!selecter)
        return;
    for (const auto& [id, xml] : {std::pair<std::string, std::string>{"common_property_manager_id", common},
                                  std::pair<std::string, std::string>{"lang_property_manager_id", language}}) {
        const std::string file = std::filesystem::absolute("info_" + id + ".xml").string();
        test_files::write_file(file, xml);
        selecter->register_property_manager(id, file);
    }
    selecter->close_files();
}

inline void reload_scene_pictures(orvel::kiln_game::sun_vale::SceneResourcesObject& resources)
{
    resources.load();
    load_all(resources);
}

} // namespace sun_vale_test
