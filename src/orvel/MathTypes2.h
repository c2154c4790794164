#pragma once
// The engine's two-dimensional integer-or-float value types: a position
// (Point2), an offset (Vector2) and a size (Dimensions2). Plain values.

namespace orvel::math {

template <class T> struct Point2
{
    T x = T();
    T y = T();

    Point2() = default;
    Point2(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point2& o) const { return !(*this == o); }
};

template <class T> struct Vector2
{
    T x = T();
    T y = T();

    Vector2() = default;
    Vector2(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
};

template <class T> struct Dimensions2
{
    T width = T();
    T height = T();

    Dimensions2() = default;
    Dimensions2(T width_, T height_) : width(width_), height(height_) {}
    bool operator==(const Dimensions2& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Dimensions2& o) const { return !(*this == o); }
};

} // namespace orvel::math
