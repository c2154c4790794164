#pragma once
// The duel in progress, kept by the duel opponents object so that a saved
// game resumes it: whether a duel runs, the rounds played and the two sides.
//
// Stored form (write_duel_state / read_duel_state): int32 version 0 (read
// and ignored), uint8 duel_active, int32 round, the hero's side, the
// opponent's side. Main thread only.
#include "sun_vale/duel/DuelSide.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

struct DuelState
{
    bool duel_active = false;
    std::int32_t round = 0;
    DuelSide hero;
    DuelSide opponent;
};

void write_duel_state(orvel::io::OStream& stream, const DuelState& state);
void read_duel_state(orvel::io::IStream& stream, DuelState& state);

} // namespace orvel::kiln_game::sun_vale
