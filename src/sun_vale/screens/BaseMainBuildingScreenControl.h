#pragma once
// A building's screen as the building drives it through its opening and
// closing. The screens land with their own concern.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

class BaseMainBuildingScreenControl : public orvel::kiln::Control
{
public:
    virtual void set_remote_view(bool remote) = 0;
    virtual void start_closing() = 0;
    virtual bool closing_finished() const = 0;
    virtual bool opening_finished() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
