/*
 * Intersects rectangles by taking the larger of the near edges and the smaller of the far ones,
 * for integers and doubles alike.
 */
#include "kiln/base/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Kiln {

Rect Rect::Intersection(const Rect& other) const
{
    int64_t left = std::max<int64_t>(mX, other.mX);
    int64_t top = std::max<int64_t>(mY, other.mY);
    // Widened before adding: x 2000000000 plus width 1000000000 does not fit an int.
    int64_t right = std::min<int64_t>(int64_t(mX) + mWidth, int64_t(other.mX) + other.mWidth);
    int64_t bottom = std::min<int64_t>(int64_t(mY) + mHeight, int64_t(other.mY) + other.mHeight);
    if (right - left < 0 || bottom - top < 0)
        return Rect();
    // The values fit an int again: width and height are not negative here and no larger than those
    // of either rectangle.
    return Rect(int(left), int(top), int(right - left), int(bottom - top));
}

DoubleRect DoubleRect::Intersection(const DoubleRect& other) const
{
    double left = std::max(mX, other.mX);
    double top = std::max(mY, other.mY);
    double right = std::min(mX + mWidth, other.mX + other.mWidth);
    double bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    if (right - left < 0 || bottom - top < 0)
        return DoubleRect();
    return DoubleRect(left, top, right - left, bottom - top);
}

} // namespace Kiln
