#pragma once
// Plugs the second layer into the generic game: the first layer's hooks
// (src/sun_vale/app/SunValeHooks.h), then the second layer's scenes and
// scene builder (AHGame::create_scene, AHGame::create_scene_builder) in
// place of the first layer's, the tutorial's overlay maker, the options window
// (menu/AHOptionsScreenControl.h), the hero outfit function
// (menu/HeroOutfitBuilder.h), and the layer's start-up registrations
// (LayerRegistrations.h), which this reaches so that they are linked.
// Installed once at start-up, before any game exists.
namespace orvel::kiln_game::ash_hollow {

void install_game_layer_hooks();

} // namespace orvel::kiln_game::ash_hollow
