#pragma once
// The level file: sections name channels exactly ("*" the default filter,
// "!" the master filter); inside a section, a value such as "=3", "-4",
// "+*" or "-*" sets the thresholds of the severity named by a word right
// before it ("error", "warning", "info"; only the first letter counts), or
// of all three. Comments start with ";" or "//"; "#" lines are ignored.
//
//   [orvel.io]
//   error = +*
//   info = -6      ; infos up to level 5
//   [!]
//   -*             ; and then everything off through the master filter

#include <istream>

namespace orvel {

// Applies a level file's text to the filters, in file order. A "+" or "-"
// directly followed by "=" throws orvel::Exception("NOT IMPLEMENTED").
void apply_log_levels(std::istream& text);

} // namespace orvel
