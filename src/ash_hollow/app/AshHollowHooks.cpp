#include "ash_hollow/app/AshHollowHooks.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hud/TutorialScreenControl.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/scene/AHGame.h"
#include "game/logic/GameLayerHooks.h"
#include "sun_vale/app/SunValeHooks.h"

namespace orvel::kiln_game::ash_hollow {

void install_game_layer_hooks()
{
    make_layer_registrations();
    sun_vale::install_game_layer_hooks();
    sun_vale::GameLayerHooks& hooks = sun_vale::game_layer_hooks();
    hooks.make_scene = &AHGame::create_scene;
    hooks.make_scene_builder = &AHGame::create_scene_builder;
    tutorial_view_maker() = &make_tutorial_screen_control;
    install_options_maker();
    install_hero_outfit_builder();
}

} // namespace orvel::kiln_game::ash_hollow
