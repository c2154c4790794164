#include "game/gui/ways/DirectionCode.h"

#include <cmath>

namespace orvel::kiln_game::gui {

int direction_code(float dx, float dy)
{
    // Sector bounds are the odd multiples of pi/8, as single floats.
    static const float bounds[] = {0.3926991f, 1.1780973f, 1.9634954f, 2.7488936f,
                                   3.5342918f, 4.3196900f, 5.1050882f, 5.8904864f};
    static const int codes[] = {3, 7, 1, 6, 2, 4, 0, 5};
    const float phi = std::atan2(-dx, -dy) + 3.14159265f;
    for (int i = 0; i < 8; ++i) {
        if (phi < bounds[i])
            return codes[i];
    }
    return 3;
}

} // namespace orvel::kiln_game::gui
