/*
 * Saves and restores a duel as a flat run of fields, handing each side to the duel side functions;
 * nothing separates the fields, so writer and reader must keep the same order.
 */
#include "sun_vale/duel/DuelState.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::sun_vale {

void write_duel_state(orvel::io::OStream& stream, const DuelState& state)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_bool(state.duel_active);
    stream.write_raw32(state.round);
    write_duel_side(stream, state.hero);
    write_duel_side(stream, state.opponent);
}

void read_duel_state(orvel::io::IStream& stream, DuelState& state)
{
    std::int32_t version = 0;
    // Must be consumed although unused, or every later field would be read four bytes early.
    stream.read_raw32(version);
    stream.read_bool(state.duel_active);
    stream.read_raw32(state.round);
    read_duel_side(stream, state.hero);
    read_duel_side(stream, state.opponent);
}

} // namespace orvel::kiln_game::sun_vale
