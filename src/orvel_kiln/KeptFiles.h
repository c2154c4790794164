#pragma once
// Names for the copies of a player's file that could not be read. Every such
// copy is kept under a name of its own, so that a second damaged file never
// takes the place of the first: the older copy may hold more of what the
// player had (the longer game, the settings before a crash cut the file).
// Main thread only.

#include <string>

namespace orvel::kiln {

// How many damaged copies of one file are kept at most.
inline constexpr int max_kept_files = 1000;

// The name of the `number`th damaged copy of `path`: "<path>.bad" for the
// first, "<path>.<number>.bad" (2, 3 ...) for the later ones.
std::string kept_file_name(const std::string& path, int number);

// Copies a damaged file that stays in place to the first free kept name;
// that name, empty when it could not be copied.
std::string copy_damaged_file(const std::string& path);

} // namespace orvel::kiln
