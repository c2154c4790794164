// The checkout's sample levels as test towns read them, and a building's
// screen opened in such a town as the map opens it.
#pragma once

#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sample_level {

// What lies inside the "main" scene element of a level file; empty (and a
// failure) when the file has none.
inline std::string main_scene(const std::filesystem::path& level_file)
{
    std::ifstream file(level_file, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string whole = text.str();
    const auto from = whole.find("<main>");
    const auto to = whole.rfind("</main>");
    EXPECT_NE(from, std::string::npos) << level_file;
    EXPECT_NE(to, std::string::npos) << level_file;
    return from == std::string::npos || to == std::string::npos ? std::string()
                                                                : whole.substr(from + 6, to - from - 6);
}

// The screen of the building `name` of the scene, made by the factory with
// the building as the current one; null (and a failure) for a name the town
// has no building of.
inline boost::shared_ptr<orvel::kiln_game::ash_hollow::AHMainBuildingScreenControl>
open_building(orvel::kiln_game::ash_hollow::AHBuildingScreensFactory& factory, orvel::kiln_game::sun_vale::Scene& scene,
              const std::string& name)
{
    const auto found = scene.buildings.find(name);
    const auto building = found == scene.buildings.end() ? nullptr : found->second.lock();
    EXPECT_TRUE(building) << name;
    if (!building)
        return {};
    scene.current_building = name;
    return boost::dynamic_pointer_cast<orvel::kiln_game::ash_hollow::AHMainBuildingScreenControl>(
        factory.create_tab_screen(building->screen_name, building->screen_group, scene, *building));
}

} // namespace sample_level
