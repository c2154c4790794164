#pragma once
// The saved block of the second layer's scene objects that keep no fields:
// two int32 0 (the object's version and the scene object's), read without
// being examined.
namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::ash_hollow {

void write_empty_block(orvel::io::OStream& stream);
void read_empty_block(orvel::io::IStream& stream);

} // namespace orvel::kiln_game::ash_hollow
