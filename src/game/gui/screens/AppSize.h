#pragma once
// The application window's effective size (the override size when set,
// else the window size), which full-screen game controls take; 800 x 600
// while no application exists, so screens can be built in tools and tests.
#include "orvel/Math2D.h"

namespace orvel::kiln_game::gui {

orvel::math::Dimensions2<int> app_effective_size();

} // namespace orvel::kiln_game::gui
