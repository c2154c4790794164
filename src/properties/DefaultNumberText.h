#pragma once
// The text a typed read of a property holder gives a property it makes from
// its default: the same as orvel::to_string of the number (a classic-locale
// stream: an int's decimal digits, a float as printf's "%g"), made without
// the stream, whose set-up cost more than the rest of the read. Defined in
// PropertyHolder.cpp.

#include <string>

namespace orvel::properties {

std::string default_number_text(int value);
std::string default_number_text(float value);

} // namespace orvel::properties
