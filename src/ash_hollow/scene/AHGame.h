#pragma once
// orvel::kiln_game::ash_hollow::AHGame: the second layer's game, the first
// layer's (sun_vale::Game, src/game/logic/Game.h) with the second layer's
// scene builder and scenes, and the clothing colours cache, which it saves
// with the game together with the usage statistics' in-game block.
//
// Saved block "AHGame_IO" (version 1): int32 version, the first layer's
// game block, the cache's version word (written 0, not checked when read)
// and table, then (since 1) the statistics' in-game block. A newer block is
// refused with orvel::io::IOVersionException before anything is read.
//
// It registers with the class factories to be created only: the first
// layer's game cannot be copied (logic::BaseGame), and nothing copies games
// through the factories. Main thread only.

#include "ash_hollow/scene/ClothingColorsCache.h"
#include "game/logic/Game.h"

namespace orvel::kiln_game::ash_hollow {

class AHGame : public sun_vale::Game
{
public:
    static constexpr std::int32_t io_version = 1;

    // Installs the second layer's scene builder in place of the one the
    // first layer's game made.
    AHGame();
    ~AHGame() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    // Bound to create_scene.
    SceneFactory scene_factory() const override;

    // The second layer's scene of a name, and its builder: what the layer's
    // hooks give every game.
    static ScenePtr create_scene(const std::string& name);
    static boost::shared_ptr<sun_vale::SceneBuilderBase> create_scene_builder();

    ClothingColorsCache& clothing_colors() { return clothing_colors_; }
    const ClothingColorsCache& clothing_colors() const { return clothing_colors_; }

private:
    ClothingColorsCache clothing_colors_;
};

} // namespace orvel::kiln_game::ash_hollow
