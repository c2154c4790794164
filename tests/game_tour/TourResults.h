#pragma once
// What a tour left in its profile, read back field by field into text lines
// that two runs can compare: the player's saved game summary
// ("last_game_info.sav"), the saved game itself ("game.sav", its size) and
// the high-score table ("highscores.hs").

#include <filesystem>
#include <string>
#include <vector>

namespace game_tour {

// `profile` is the $XDG_DATA_HOME of the run. Missing files give a line
// saying so; damaged ones a line with the reader's complaint.
std::vector<std::string> read_tour_results(const std::filesystem::path& profile);

} // namespace game_tour
