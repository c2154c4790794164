#pragma once
// The second layer as the content screens fixture builds it: its hooks, its
// game and its town, shared by the content tests that open its screens.

#include "sun_vale_content/ContentScreensFixture.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace ah_content_test {

inline sun_vale_test::ContentScreensLayer second_layer_screens()
{
    namespace ah = orvel::kiln_game::ash_hollow;
    sun_vale_test::ContentScreensLayer layer;
    layer.install_hooks = &ah::install_game_layer_hooks;
    layer.make_game = [] { return boost::make_shared<ah::AHGame>(); };
    layer.build_scene = [] {
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
        ah::AHGame::create_scene_builder()->build_scene(made, "main", &ah::AHGame::create_scene);
        return made;
    };
    return layer;
}

// The content's main task sets, "set_1" on, as the task factory names them:
// up to the first set that lists no task.
inline std::vector<std::string> task_sets()
{
    std::vector<std::string> sets;
    for (int set = 1;; ++set) {
        const std::string name = "set_" + std::to_string(set);
        if (orvel::kiln::KilnPropertyHolder(
                orvel::kiln_game::sun_vale::tasks_path("main") + "/" + name + "/tasks", "main")
                .value("tasks", std::string())
                .empty())
            return sets;
        sets.push_back(name);
    }
}

} // namespace ah_content_test
