#pragma once
// The first layer's named log channels, info channels at the engine's
// default level whose levels the log configuration sets by name. The
// classes named after them write to them.
#include "orvel/LogChannel.h"

namespace orvel::kiln_game::sun_vale::log_channels {

orvel::LogChannel& clothings();
orvel::LogChannel& furnitures();
orvel::LogChannel& hero();
orvel::LogChannel& main_menu_screen();
orvel::LogChannel& peasants_remover();
orvel::LogChannel& subject_image();
orvel::LogChannel& new_day_control();

} // namespace orvel::kiln_game::sun_vale::log_channels
