#pragma once
// The base of the inventory screens of both layers: a control the inventory
// object makes, attaches and slides in, and rebuilds whenever the
// inventory's contents change.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

class InventoryScreenControl : public orvel::kiln::Control
{
public:
    ~InventoryScreenControl() override = default;

    // Rebuilds what the screen shows from the current inventory.
    virtual void refresh_items() = 0;
};

} // namespace orvel::kiln_game::sun_vale
