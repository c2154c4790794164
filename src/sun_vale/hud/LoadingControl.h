#pragma once
// The window-sized control shown while a building's resources load. It
// calls its completion callback once, on the main thread, when loading is
// done. Lands with the HUD; this is the part the buildings use.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

namespace orvel::kiln_game::sun_vale {

class LoadingControl : public orvel::kiln::Control
{
public:
    virtual void set_callback(const boost::function<void()>& done) = 0;
};

} // namespace orvel::kiln_game::sun_vale
