#pragma once
// Small helpers of the engine's math over its number and point types:
// clamping a value in place or into a range that a NaN cannot slip past, and
// rounding a point of floats to whole pixels.

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "orvel/Math2D.h"
#include "orvel/NumberText.h"

namespace orvel::math {

// Brings the value into [lower, upper]: below lower it becomes lower, above
// upper it becomes upper. The bounds are taken in the value's type, so
// clamp(morale, 0, maximum) works for a float morale. Expects lower <=
// upper; with the bounds reversed a value below lower still becomes lower
// and any other value ends at most at upper. A NaN stays NaN.
template <class T> void clamp(T& value, std::type_identity_t<T> lower, std::type_identity_t<T> upper)
{
    if (value < lower)
        value = lower;
    else if (upper < value)
        value = upper;
}

// The value in [lower, upper]; a NaN, which compares with nothing and so
// passes a plain clamp unchanged, becomes `if_nan` (meant to lie in the
// range). For numbers from saves and data that are then turned into
// integers, colours or sizes, where a NaN or a huge value is undefined.
inline float clamp_number(float value, float lower, float upper, float if_nan = 0.0f)
{
    if (std::isnan(value))
        return if_nan;
    return value < lower ? lower : upper < value ? upper : value;
}

// Both coordinates rounded by round_to_int (halves away from zero).
inline Point2<int> round_to_int(const Point2<float>& point)
{
    return Point2<int>(round_to_int(point.x), round_to_int(point.y));
}

} // namespace orvel::math
