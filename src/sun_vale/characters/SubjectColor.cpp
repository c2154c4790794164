#include "sun_vale/characters/SubjectColor.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

SubjectColor::SubjectColor(float r, float g, float b)
    : red(std::clamp(r, 0.0f, 1.0f)), green(std::clamp(g, 0.0f, 1.0f)), blue(std::clamp(b, 0.0f, 1.0f))
{
}

} // namespace orvel::kiln_game::sun_vale
