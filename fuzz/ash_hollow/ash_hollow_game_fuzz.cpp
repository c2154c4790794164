// Reads an arbitrary byte string as a saved second-layer game or player
// profile object (the first byte picks which, the rest is the stream header
// and the block): the first layer's game block, the clothing colours table,
// the statistics' in-game block, the character set's name. Any outcome but an
// orvel::Exception (a crash, a leak, a hang, a huge allocation from a stored
// count) is a fault.

#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/scene/AHGame.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool game = data[0] % 2 == 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        if (game) {
            orvel::kiln_game::ash_hollow::AHGame read;
            read.read(in);
            std::vector<std::string> colors;
            read.clothing_colors().colors("hat", colors);
        } else {
            orvel::kiln_game::ash_hollow::PlayerProfileObject read;
            read.read(in);
            (void)read.character_set().size();
        }
    } catch (const orvel::Exception&) {
    }
    return 0;
}
