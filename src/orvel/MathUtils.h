#pragma once
// Small helpers of the engine's math over its number and point types:
// clamping a value in place and rounding a point of floats to whole pixels.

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

// Both coordinates rounded by round_to_int (halves away from zero).
inline Point2<int> round_to_int(const Point2<float>& point)
{
    return Point2<int>(round_to_int(point.x), round_to_int(point.y));
}

} // namespace orvel::math
