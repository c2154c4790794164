#pragma once
// The main screen of a building as the building drives it: the building
// sets its flag once, polls is_opened while the screen arrives, calls close
// when it leaves and drops the screen once is_closed. The first layer's
// MainBuildingScreenControl and the second layer's screen derive from it.
// Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

class BaseMainBuildingScreenControl : public orvel::kiln::Control
{
public:
    // Starts closing; the base has nothing to close.
    virtual void close() {}
    virtual bool is_closing() const { return false; }
    virtual bool is_closed() const { return false; }
    virtual bool is_opened() const { return true; }
    // A flag the opening building keeps in its saved state; the first
    // layer's screen ignores it.
    virtual void set_building_flag(bool flag) = 0;
    // The building is seen through the eyes spell; a screen without a
    // remote look ignores it.
    virtual void set_remote_view(bool remote) { (void)remote; }
};

} // namespace orvel::kiln_game::sun_vale
