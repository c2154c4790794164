// Reads an arbitrary byte string as the player's files: the first byte picks
// the reader (a profile "user.dat", or a game block holding scenes with their
// objects), the rest is the file after its stream header. Any outcome but an
// orvel::Exception (a crash, a leak, a hang, a huge allocation from a stored
// count) is a fault.

#include "game/core/BaseGame.h"
#include "game/core/BaseScene.h"
#include "game/logic/InputHandler.h"
#include "game/core/User.h"
#include "orvel/Exception.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

orvel::Factory<orvel::kiln_game::logic::BaseScene> scene_factory("class orvel::kiln_game::logic::BaseScene");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        if (data[0] & 1) {
            orvel::kiln_game::logic::BaseGame game;
            game.read(in);
        } else {
            orvel::kiln_game::logic::User user(L"fuzz", "0");
            user.read(in);
        }
    } catch (const orvel::Exception&) {
    }
    return 0;
}
