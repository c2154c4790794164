#pragma once
// Where the statistics screen's skill tooltip goes: centred above a point,
// its bottom edge 2 pixels below the point, moved right or left to stay on
// the screen and down to stay below its top. The bottom and a control wider
// than the screen are not corrected. Main thread only.
#include <cstdint>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

void place_tooltip_above_point(orvel::kiln::Control& control, std::int32_t x, std::int32_t y);

} // namespace orvel::kiln_game::sun_vale
