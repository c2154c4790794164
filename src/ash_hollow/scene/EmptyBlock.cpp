/*
 * Writes two zero words and reads two words back, consuming both whatever they hold so that the
 * stream stands at the start of the next block.
 */
#include "ash_hollow/scene/EmptyBlock.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

void write_empty_block(orvel::io::OStream& stream)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(std::int32_t{0});
}

void read_empty_block(orvel::io::IStream& stream)
{
    std::int32_t ignored = 0;
    stream.read_raw32(ignored);
    stream.read_raw32(ignored);
}

} // namespace orvel::kiln_game::ash_hollow
