#pragma once
// The player profiles a second-layer tour left, read back into text lines
// that two runs can compare: each profile list ("user_names.dat") with its
// players, their folders, flags and profile objects, and the last player
// ("last_logged_user.dat"). A played demo writes no profile (it reads the
// recorded ones), so a playback's lines tell that none was left.

#include <filesystem>
#include <string>
#include <vector>

namespace ash_hollow_tour {

// `profile` is the $XDG_DATA_HOME of the run.
std::vector<std::string> read_profile_results(const std::filesystem::path& profile);

} // namespace ash_hollow_tour
