#pragma once
// What the first layer's game needs of the first layer's world besides its
// scenes, installed by the first layer at start-up (before any game exists):
// the scene object a scene factory makes, the builder a new game gets, the
// level properties registered for every scene name in use, and the
// high-score table of the session. Empty hooks
// do nothing (no scene, no builder), which is how the logic tests run.

#include "game/logic/SceneBuilderBase.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class HighScoreTable;

struct GameLayerHooks
{
    // Makes the first layer's scene object of a name (sun_vale::Scene).
    SceneBuilderBase::SceneFactory make_scene;
    // Makes the first layer's scene builder (SVSceneBuilder).
    boost::function<boost::shared_ptr<SceneBuilderBase>()> make_scene_builder;
    // Registers / unregisters the property managers of a level's name.
    boost::function<void(const std::string&)> register_level_properties;
    boost::function<void(const std::string&)> unregister_level_properties;
    // Makes the high-score table every session holds (HighScores).
    boost::function<boost::shared_ptr<HighScoreTable>()> make_high_scores;
};

GameLayerHooks& game_layer_hooks();

} // namespace orvel::kiln_game::sun_vale
