#pragma once

#include <string>

namespace orvel {

// A new random identifier: 16 lower-case hexadecimal digits, the first half of
// the MD5 of a new GUID's text. The usage statistics name their user by it.
std::string make_unique_id();

} // namespace orvel
