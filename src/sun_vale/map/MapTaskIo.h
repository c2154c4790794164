#pragma once
// The name sets the map tasks save: a 32-bit count, then the names. A count
// that the bytes left could not hold (each name takes at least its 4-byte
// length) fails the stream instead of driving the reader; the set keeps the
// names read before a failure.
#include <set>
#include <string>

namespace orvel::io {
class IStream;
}

namespace orvel::kiln_game::sun_vale {

void read_map_task_names(orvel::io::IStream& stream, std::set<std::string>& names);

} // namespace orvel::kiln_game::sun_vale
