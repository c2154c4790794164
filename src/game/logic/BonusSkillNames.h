#pragma once
// The names of the second layer's bonus skills. They are defined with the
// game class registrations, so every program that can load a game holds them.

#include <string>

namespace orvel::kiln_game {

extern const std::string work_morale_k;
extern const std::string work_mana_k;
extern const std::string hero_speed_k;
extern const std::string cources_speed_k;

} // namespace orvel::kiln_game
