#pragma once
// What the shop panels share beyond the panel kit: unsigned settings read
// from a design node. Main thread only.
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game::sun_vale {

// The key's value as an unsigned number; the default when the text holds
// none (a negative or garbled value included).
unsigned read_unsigned(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, unsigned fallback);
// The key's value as a signed number; the default when the text holds none.
int read_int(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, int fallback);

} // namespace orvel::kiln_game::sun_vale
