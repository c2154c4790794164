/*
 * Takes off whole hours, then minutes, then seconds, each truncated, so 3725.5 gives 1, 2 and 5,
 * with the milliseconds rounded to 500.
 */
#include "game/gui/common/TimeParts.h"

namespace orvel::kiln_game {

TimeParts split_seconds(float s)
{
    TimeParts parts;
    parts.hours = int32_t(s / 3600);
    parts.minutes = int32_t((s - float(parts.hours) * 3600) / 60);
    parts.seconds = int32_t(s - float(parts.hours * 3600 + parts.minutes * 60));
    parts.milliseconds =
        int32_t(s * 1000 + 0.5f) - (parts.hours * 3600 + parts.minutes * 60 + parts.seconds) * 1000;
    return parts;
}

} // namespace orvel::kiln_game
