#pragma once
// Names that end in a number ("page_12", "text_3", "random2"), so that one
// kind can appear several times in a list: the kind is the name without its
// trailing digits and one "_" directly before them. A name made only of
// digits has no number of its own.

#include <string>

namespace orvel::kiln_game {

// True, and the number in `out` when given, when the text ends in digits
// with something else before them; otherwise false and `out` untouched.
bool parse_trailing_number(const std::string& text, int* out);
// Under the same condition, cuts the digits (and a "_" before them, which
// sets `separator` to "_", else to ""); otherwise both stay unchanged.
void split_trailing_number(std::string& name, std::string& separator);
void strip_trailing_number(std::string& name);

} // namespace orvel::kiln_game
