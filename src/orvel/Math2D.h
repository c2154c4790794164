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

// A box by its corners: left, top, right, bottom, the right and bottom
// edges outside it.
template <class T> struct Box2
{
    T x1{};
    T y1{};
    T x2{};
    T y2{};
    Box2() = default;
    Box2(T x1_, T y1_, T x2_, T y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}
    T width() const { return x2 - x1; }
    T height() const { return y2 - y1; }
    bool contains(T x, T y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
    bool operator==(const Box2&) const = default;
};

} // namespace orvel::math
