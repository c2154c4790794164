#pragma once
// The screen shown while the hero sleeps, made with the seven values of the
// day end. Lands with the information screens; the hero only asks whether
// it has finished.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

// The day end's values, in the order the sleep screen takes them.
struct SleepValues
{
    float relax_morale = 0;
    float relax_magic = 0;
    float pets_morale = 0;
    float furniture_magic = 0;
    float hunger_morale = 0;
    float hunger_time = 0;
    float low_morale = 0;
};

class SleepScreenControl : public orvel::kiln::Control
{
public:
    virtual bool finished() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
