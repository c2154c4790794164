#pragma once
// The morning newspaper. Lands with the HUD; the hero only asks whether the
// player has closed it.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::sun_vale {

class NewsControl : public orvel::kiln::Control
{
public:
    virtual bool is_closed() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
