/*
 * Connects the second layer's scene and scene builder to the first layer's game and streams the
 * game's state. The constructor and scene_factory pass on what the two static makers supply. write
 * and read mirror each other, so their order of calls is the format of the saved block.
 */
#include "ash_hollow/scene/AHGame.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/AHSceneBuilder.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHGame, 2>
    ah_game_registration("class orvel::kiln_game::ash_hollow::AHGame");

} // namespace

AHGame::AHGame()
{
    set_scene_builder(create_scene_builder());
}

AHGame::~AHGame() = default;

AHGame::SceneFactory AHGame::scene_factory() const
{
    return &AHGame::create_scene;
}

AHGame::ScenePtr AHGame::create_scene(const std::string& name)
{
    return boost::make_shared<AHScene>(name);
}

boost::shared_ptr<sun_vale::SceneBuilderBase> AHGame::create_scene_builder()
{
    return boost::make_shared<AHSceneBuilder>();
}

void AHGame::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    sun_vale::Game::write(stream);
    clothing_colors_.write(stream);
    WebStatistics::instance().write_ingame(stream);
}

void AHGame::read(orvel::io::IStream& stream)
{
    // The version is kept because a version 0 block ends after the colour table.
    const std::int32_t version = orvel::io::read_version(stream, "AHGame_IO", io_version);
    sun_vale::Game::read(stream);
    // The cache's own version: every one written so far has the same table.
    std::int32_t cache_version = 0;
    // clothing_colors_.write also wrote this word, but read_table starts behind it, so it must be
    // consumed here.
    stream.read_raw32(cache_version);
    clothing_colors_.read_table(stream);
    if (version >= 1)
        WebStatistics::instance().read_ingame(stream);
}

} // namespace orvel::kiln_game::ash_hollow
