#pragma once
// The two sides of a new duel: the opponent's from its record in the duel
// opponents object, the hero's from the hero's current values and skills.
// Every value is kept at 0 or more. Main thread only.
#include "sun_vale/duel/DuelSide.h"

namespace orvel::kiln_game::sun_vale {

class DuelOpponentsSceneObject;
class HeroSceneObject;

// The selected special opponent, else the next regular one, with its
// record's "magic_units", "morale", "discipline", "charm", "intellect" and
// maxima of 100; only the name when it has no record. A position past the
// end of the list in use throws std::out_of_range ("invalid vector<T>
// subscript").
DuelSide init_opponent_duel_stats(const DuelOpponentsSceneObject& duel);
// "hero" with the current magic units and morale, the skills "discipline",
// "charm", "intellect" and their "max_" maxima (0 for a skill the hero
// lacks).
DuelSide init_hero_duel_stats(const HeroSceneObject* hero);

} // namespace orvel::kiln_game::sun_vale
