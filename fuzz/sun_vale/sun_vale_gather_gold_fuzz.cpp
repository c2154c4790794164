// Reads an arbitrary byte string as the saved block of the gold-gathering
// game (the stream header, then the block): its spell, the items on screen
// and its two times. Any outcome but an orvel::Exception (a crash, a leak, a
// hang, a huge allocation from a stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "sun_vale/map/GatherGoldInputHandler.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        orvel::kiln_game::sun_vale::GatherGoldInputHandler game;
        game.read(in);
        (void)game.falling_items.size();
    } catch (const orvel::Exception&) {
    }
    return 0;
}
