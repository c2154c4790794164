#pragma once
// Lists in property values: names separated by ";", each piece trimmed of
// surrounding white space. Empty pieces before a ";" are kept (they count as
// entries); after the last ";" a piece is added only when non-blank text
// follows, so "a; b;" and "a; b" are the same list and an empty text gives
// none.

#include <string>
#include <vector>

namespace orvel {

// Clears `out` first.
void split_list(std::vector<std::string>& out, const std::string& text);
void split_list(const std::string& text, std::vector<std::string>& out);

// The text with white space (blank, tab, CR, LF) cut from both ends.
std::string trim_blanks(const std::string& text);

} // namespace orvel
