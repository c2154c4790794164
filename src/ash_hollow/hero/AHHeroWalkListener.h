#pragma once
// The second layer hero's walk listener: the first layer's rule unchanged
// (each walked step costs time units and gives the vehicle's morale; a cost
// beyond the units left ends the day through the hero's end-of-day hook,
// which is the second layer's shorter one). The blood dusk switches it off
// through its enabled flag.
#include "sun_vale/hero/HeroSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

class AHHeroWalkListener : public sun_vale::HeroWalkListener
{
public:
    using HeroWalkListener::HeroWalkListener;
};

} // namespace orvel::kiln_game::ash_hollow
