#pragma once
// A time in seconds split into hours, minutes, seconds and milliseconds:
// the seconds truncated, the milliseconds rounded (so 59.9996 s gives 59 s
// and 1000 ms).

#include <cstdint>

namespace orvel::kiln_game {

struct TimeParts
{
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t milliseconds = 0;
};

// For seconds >= 0.
TimeParts split_seconds(float seconds);

} // namespace orvel::kiln_game
