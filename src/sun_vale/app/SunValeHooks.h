#pragma once
// Plugs the first layer into the generic game: the scene a scene factory
// makes (Scene), the builder a new game gets (SVSceneBuilder), the level
// property registrations, the character images (SubjectImage) with their
// clothing set, and the action language's catalogue pickers.
// The game screen's intro is the layer's comic (SunValeIntro).
// Installed once at start-up, before any game exists; every session then
// holds the layer's high-score table (HighScores).
namespace orvel::kiln_game::sun_vale {

void install_game_layer_hooks();

} // namespace orvel::kiln_game::sun_vale
