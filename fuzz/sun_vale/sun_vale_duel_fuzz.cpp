// Reads an arbitrary byte string as a saved duel opponents block (the order
// of opponents and the duel in progress with both sides and their duel
// spells by shared reference), then plays with what was read: the sides'
// stats and a round's end on their spells. Any outcome but an
// orvel::Exception (a crash, a leak, a hang, a huge allocation from a
// stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"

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
        orvel::kiln_game::sun_vale::DuelOpponentsSceneObject duel;
        duel.read(in);
        orvel::kiln_game::sun_vale::DuelState& state = duel.duel_state;
        orvel::kiln_game::sun_vale::DuelRoundRecord hero, opponent;
        state.hero.apply_to_caster(hero);
        state.opponent.apply_to_target(hero);
        state.hero.end_round();
        state.opponent.end_round();
        (void)state.opponent.stat("morale");
    } catch (const orvel::Exception&) {
    }
    return 0;
}
