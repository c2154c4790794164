#pragma once
// orvel::parse_int_list: the integers of a text such as "120; 45". After each
// integer exactly one non-blank character is taken as the separator, whatever
// it is, so "120,45" and "120 , 45" read as 120 and 45, while in "120 45" the
// digit 4 is taken as the separator (120 and 5). Reading stops at the first
// text that is not a 32-bit integer. Never fails.

#include <vector>

namespace orvel {

void parse_int_list(std::vector<int>& out, const char* text);

} // namespace orvel
