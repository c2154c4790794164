#pragma once
// Conversions of the font code that must not overflow on hostile metrics:
// a value out of the int range is clamped instead of being undefined.

#include <cstdint>

namespace Kiln {

inline int ClampToInt(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
}

// Truncation toward zero, as a cast of an in-range value gives.
inline int TruncateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int(value);
}

} // namespace Kiln
