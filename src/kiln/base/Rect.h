#pragma once
// Rectangles of the framework: x, y, width, height; a rectangle covers
// x <= px < x + width and y <= py < y + height.

namespace Kiln {

struct Rect
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;

    Rect() = default;
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // The overlap. A negative width or height gives (0, 0, 0, 0); rectangles
    // that only touch give a width or height of 0 and keep their position.
    // Computed in 64 bits, so far-off rectangles cannot overflow.
    Rect Intersection(const Rect& other) const;

    bool operator==(const Rect& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

struct DoubleRect
{
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;

    DoubleRect() = default;
    DoubleRect(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height)
    {
    }
    explicit DoubleRect(const Rect& r) : mX(r.mX), mY(r.mY), mWidth(r.mWidth), mHeight(r.mHeight) {}

    DoubleRect Intersection(const DoubleRect& other) const;
};

} // namespace Kiln
