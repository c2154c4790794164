#pragma once
// The characters of the saved-game summary: for every opponent in list
// order, the display name and image that the scene's character generator
// gives it (made on first use), its points and its character set. The
// images are unbound copies carrying the selections, which is all the
// summary writes of them.
#include "game/logic/GameScene.h"

#include <vector>

namespace orvel::kiln_game::sun_vale {

class OpponentsSceneObject;
class SubjectImageGenerator;

// The points are the opponents object's score of each (0 without one).
void add_summary_characters(SubjectImageGenerator& generator, const OpponentsSceneObject& opponents,
                            std::vector<SummaryCharacter>& out);

} // namespace orvel::kiln_game::sun_vale
