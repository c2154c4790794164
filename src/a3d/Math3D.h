#pragma once
// The small 3D math of animations. Matrices are 16 floats, row-major, applied
// to row vectors (a point p becomes p x A), so A x B applies A first; the
// translation sits in the fourth row; left-handed as in Direct3D.

#include <array>
#include <cmath>

namespace orvel::math {

template <class T> struct Vector3
{
    T x = 0, y = 0, z = 0;
    Vector3() = default;
    Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(T s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vector3&) const = default;
};

template <class T> struct Quaternion
{
    T x = 0, y = 0, z = 0, w = 1;
    Quaternion() = default;
    Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Quaternion&) const = default;
};

using Vec3 = Vector3<float>;

inline float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalize(const Vec3& v)
{
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}

struct Matrix4
{
    std::array<float, 16> m{};

    float& operator()(int r, int c) { return m[r * 4 + c]; }
    float operator()(int r, int c) const { return m[r * 4 + c]; }
    bool operator==(const Matrix4&) const = default;

    // Inline: every object, material map and placement starts from it.
    static Matrix4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    static Matrix4 scale(float x, float y, float z);
    static Matrix4 translation(float x, float y, float z);
    // Rotation about the x axis (or z axis) by `angle` radians, left-handed.
    static Matrix4 rotation_x(float angle);
    static Matrix4 rotation_z(float angle);
    // The rotation of a rotation vector: axis = direction, angle = length;
    // identity for a zero vector.
    static Matrix4 rotation_vector(const Vec3& v);
    // The rotation of a unit quaternion (x, y, z, w) as Direct3D builds it.
    static Matrix4 rotation(const Quaternion<float>& q);

    Matrix4 operator*(const Matrix4& b) const;
    // The point (x, y, z, 1) x this, without the division by w.
    void transform(float x, float y, float z, float out[4]) const;
    // The point transformed and divided by its w.
    Vec3 transform_point(const Vec3& p) const;
    // LU decomposition with partial pivoting scaled by each row's largest
    // absolute value; a singular matrix gives the identity.
    Matrix4 inverse() const;
};

} // namespace orvel::math
