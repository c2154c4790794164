#pragma once
// Lists in property values: names separated by ";" ("work_morale_k;
// work_mana_k"), each piece trimmed of surrounding white space (in the C
// locale). Every ";" ends a piece, empty ones included: "a;;b" is a, "" and
// b, ";a" is "" and a. After the last ";" the rest is a piece only when
// something other than control bytes and blanks follows, so "a; b;" and
// "a; b" are the same list. A text without ";" is always one piece: a text
// of blanks only is one empty piece, an empty text none.

#include <string>
#include <vector>

namespace orvel {

// Clears `out` first. A null text is an empty one.
void split_list(std::vector<std::string>& out, const char* text);
void split_list(std::vector<std::string>& out, const std::string& text);
void split_list(const std::string& text, std::vector<std::string>& out);

// The strings in order with the separator between neighbours; an empty list
// gives an empty text.
std::string join_strings(const std::vector<std::string>& list, const std::string& separator);

// The text with white space (blank, tab, CR, LF) cut from both ends.
std::string trim_blanks(const std::string& text);

} // namespace orvel
