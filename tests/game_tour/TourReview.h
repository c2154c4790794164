#pragma once
// A tour's review of what its run showed, before the recorder stores it:
// a picture, font or animation that failed to load (or loaded nothing; a
// path that loaded as another kind is no fault, TourLoads::failures), a
// load a loading screen reported failed, a design a screen asked the skin
// files for and did not find (the "design" log channel), and drawn text
// that still holds a "%name%" placeholder or a raw "root/..." text key are
// faults, and a tour with any is not stored.

#include <set>
#include <string>
#include <vector>

namespace game_tour {

// One line per fault, in the order of the inputs: `failed_loads` as
// TourLoads keeps them, `missing_designs` the skin paths, `drawn_texts`
// UTF-8.
std::vector<std::string> review_tour(const std::set<std::string>& failed_loads,
                                     const std::set<std::string>& missing_designs,
                                     const std::set<std::string>& drawn_texts);

// The paths of the "missing design: <path>" lines of a capture of the
// "design" log channel.
std::set<std::string> missing_designs(const std::string& design_log);

} // namespace game_tour
