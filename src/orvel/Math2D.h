#pragma once
// Two-number value types of the engine's math: a point, a vector and a size,
// each a plain pair of numbers compared member by member.

namespace orvel::math {

template <class T> struct Point2
{
    T x{};
    T y{};
    Point2() = default;
    Point2(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const Point2&) const = default;
};

template <class T> struct Vector2
{
    T x{};
    T y{};
    Vector2() = default;
    Vector2(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const Vector2&) const = default;
};

template <class T> struct Dimensions2
{
    T width{};
    T height{};
    Dimensions2() = default;
    Dimensions2(T width_, T height_) : width(width_), height(height_) {}
    bool operator==(const Dimensions2&) const = default;
};

} // namespace orvel::math
