#pragma once
// The game menu as the second layer opens it: the first layer's menu
// (src/sun_vale/app/GameMenuScreenControl.h) in the middle of the game
// area's width. One design serves the narrow and the wide area, so the
// design gives the menu's size and height only. Main thread only.

namespace orvel::kiln_game::ash_hollow {

// Makes the game screens open the game menu so.
void install_game_menu_maker();

} // namespace orvel::kiln_game::ash_hollow
