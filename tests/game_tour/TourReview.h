#pragma once
// A tour's review of what its run showed, before the recorder stores it:
// a picture, font or animation that failed to load (or loaded nothing; a
// path that loaded as another kind is no fault, TourLoads::failures), a
// load a loading screen reported failed, and drawn text that still holds a
// "%name%" placeholder or a raw "root/..." text key are faults, and a tour
// with any is not stored.

#include <set>
#include <string>
#include <vector>

namespace game_tour {

// One line per fault, in the order of the inputs: `failed_loads` as
// TourLoads keeps them, `drawn_texts` UTF-8.
std::vector<std::string> review_tour(const std::set<std::string>& failed_loads,
                                     const std::set<std::string>& drawn_texts);

} // namespace game_tour
