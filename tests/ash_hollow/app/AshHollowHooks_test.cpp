// The second layer's hooks: the first layer's, then the second layer's
// scenes and builder for every game, and the screens its scene opens. The installer sets hooks all over the
// first layer, so it runs in a child process that leaves nothing behind.

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/hero/ActiveBonusControlMaker.h"
#include "ash_hollow/hud/panels/ActiveBonusControl.h"
#include "ash_hollow/hud/panels/InventoryItemControl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"

#include "ash_hollow/scene/AHGame.h"
#include "game/logic/GameLayerHooks.h"
#include "sun_vale/scene/SVSceneBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace orvel::kiln_game;

// 0 when the installed hooks are the second layer's, else the number of the
// first check that failed.
int check_installed_hooks()
{
    ash_hollow::install_game_layer_hooks();
    const sun_vale::GameLayerHooks& hooks = sun_vale::game_layer_hooks();
    using SceneMaker = ash_hollow::AHGame::ScenePtr (*)(const std::string&);
    using BuilderMaker = boost::shared_ptr<sun_vale::SceneBuilderBase> (*)();
    const SceneMaker* scene = hooks.make_scene.target<SceneMaker>();
    if (!scene || *scene != &ash_hollow::AHGame::create_scene)
        return 1;
    const BuilderMaker* builder = hooks.make_scene_builder.target<BuilderMaker>();
    if (!builder || *builder != &ash_hollow::AHGame::create_scene_builder)
        return 2;
    // The first layer's hooks are there too.
    if (!hooks.register_level_properties || !hooks.make_high_scores)
        return 3;
    // A first-layer game made now builds as the second layer does.
    sun_vale::Game game;
    if (!boost::dynamic_pointer_cast<sun_vale::SVSceneBuilder>(game.scene_builder()))
        return 4;
    // The hero outfit function, in the first layer's clothing-set slot.
    using Outfit = void (*)(const std::string&, orvel::kiln::ImageLoader*, sun_vale::SubjectImage&);
    const Outfit* outfit = sun_vale::clothing_set_callback().target<Outfit>();
    if (!outfit || *outfit != &ash_hollow::apply_default_clothing_set)
        return 5;
    // The HUD's running-bonus icon and the item overlay the scene opens.
    using BonusMaker = boost::shared_ptr<orvel::kiln::Control> (*)(logic::BaseScene&, const std::string&, float,
                                                                   const boost::function<void()>&);
    const BonusMaker* bonus = ash_hollow::active_bonus_control_maker().target<BonusMaker>();
    if (!bonus || *bonus != &ash_hollow::make_active_bonus_control)
        return 6;
    using ItemMaker = boost::shared_ptr<ash_hollow::ItemScreenView> (*)(const std::string&, sun_vale::Scene&);
    const ItemMaker* item = ash_hollow::item_screen_maker().target<ItemMaker>();
    if (!item || *item != &ash_hollow::make_inventory_item_control)
        return 7;
    // The cut-scenes the scene plays and the spells book its spells object opens.
    if (!ash_hollow::cut_scene_maker())
        return 8;
    const ash_hollow::SpellsBookScreenMaker& book = ash_hollow::spells_book_screen_maker();
    if (!book || !boost::dynamic_pointer_cast<ash_hollow::AHSpellsBookControl>(book(nullptr, "global")))
        return 9;
    return 0;
}

TEST(AshHollowHooksDeathTest, GamesGetTheSecondLayersScenesAndBuilder)
{
    EXPECT_EXIT(std::exit(check_installed_hooks()), ::testing::ExitedWithCode(0), "");
}

} // namespace
