#pragma once
// The second layer as the content screens fixture builds it: its hooks, its
// game and its town, shared by the content tests that open its screens.

#include "sun_vale_content/ContentScreensFixture.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"

#include <boost/make_shared.hpp>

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

} // namespace ah_content_test
