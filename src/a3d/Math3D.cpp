/*
 * Builds, multiplies, applies and inverts 4x4 matrices for row vectors: a point stands on the
 * left, so translation sits in row 3 and a * b applies a first, then b. The rotation builders all
 * follow this convention and take angles in radians. A matrix that cannot be inverted gives the
 * identity.
 */
#include "a3d/Math3D.h"

#include <utility>

namespace orvel::math {

Matrix4 Matrix4::scale(float x, float y, float z)
{
    Matrix4 r = identity();
    r(0, 0) = x;
    r(1, 1) = y;
    r(2, 2) = z;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z)
{
    Matrix4 r = identity();
    r(3, 0) = x;
    r(3, 1) = y;
    r(3, 2) = z;
    return r;
}

Matrix4 Matrix4::rotation_x(float angle)
{
    Matrix4 r = identity();
    const float c = std::cos(angle), s = std::sin(angle);
    // The positive sine in row 1 makes a quarter turn carry the y axis onto z.
    r(1, 1) = c;
    r(1, 2) = s;
    r(2, 1) = -s;
    r(2, 2) = c;
    return r;
}

Matrix4 Matrix4::rotation_z(float angle)
{
    Matrix4 r = identity();
    const float c = std::cos(angle), s = std::sin(angle);
    // A quarter turn carries the x axis onto y.
    r(0, 0) = c;
    r(0, 1) = s;
    r(1, 0) = -s;
    r(1, 1) = c;
    return r;
}

Matrix4 Matrix4::rotation_vector(const Vec3& v)
{
    // The vector's direction is the axis and its length the angle, so (0, 0, pi/2) gives the same
    // turn as rotation_z(pi/2).
    const float angle = std::sqrt(dot(v, v));
    // A zero vector has no direction, and normalising it would divide by zero.
    if (angle == 0)
        return identity();
    const Vec3 a = v * (1 / angle);
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Matrix4 r = identity();
    r(0, 0) = t * a.x * a.x + c;
    r(0, 1) = t * a.x * a.y + s * a.z;
    r(0, 2) = t * a.x * a.z - s * a.y;
    r(1, 0) = t * a.x * a.y - s * a.z;
    r(1, 1) = t * a.y * a.y + c;
    r(1, 2) = t * a.y * a.z + s * a.x;
    r(2, 0) = t * a.x * a.z + s * a.y;
    r(2, 1) = t * a.y * a.z - s * a.x;
    r(2, 2) = t * a.z * a.z + c;
    return r;
}

Matrix4 Matrix4::rotation(const Quaternion<float>& q)
{
    // The formula holds for unit quaternions; the input is not normalised here. (0, 0, 0, 1) gives
    // the identity.
    const float a = q.x, b = q.y, c = q.z, d = q.w;
    Matrix4 r = identity();
    r(0, 0) = 1 - 2 * (b * b + c * c);
    r(0, 1) = 2 * (a * b + c * d);
    r(0, 2) = 2 * (a * c - b * d);
    r(1, 0) = 2 * (a * b - c * d);
    r(1, 1) = 1 - 2 * (a * a + c * c);
    r(1, 2) = 2 * (b * c + a * d);
    r(2, 0) = 2 * (a * c + b * d);
    r(2, 1) = 2 * (b * c - a * d);
    r(2, 2) = 1 - 2 * (a * a + b * b);
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& b) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

void Matrix4::transform(float x, float y, float z, float out[4]) const
{
    // The fourth input coordinate is taken as 1, which is why row 3 is added unscaled.
    for (int j = 0; j < 4; ++j)
        out[j] = x * (*this)(0, j) + y * (*this)(1, j) + z * (*this)(2, j) + (*this)(3, j);
}

Vec3 Matrix4::transform_point(const Vec3& p) const
{
    float o[4];
    transform(p.x, p.y, p.z, o);
    // With w = 0 the coordinates are returned undivided.
    const float w = o[3] != 0 ? o[3] : 1.0f;
    return {o[0] / w, o[1] / w, o[2] / w};
}

Matrix4 Matrix4::inverse() const
{
    // Worked in double and factored in place: multipliers end up below the diagonal, the upper
    // triangle on and above it.
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = (*this)(i, j);
    double scale[4];
    int perm[4];
    for (int i = 0; i < 4; ++i) {
        double big = 0;
        for (int j = 0; j < 4; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        // A row of zeros means there is no inverse. The caller cannot tell this identity from a
        // real result.
        if (big == 0)
            return identity();
        // Pivots are compared relative to their row's largest element: a 2 in a row reaching 200
        // counts as 0.01 and loses to a 1 in a row reaching 1.
        scale[i] = 1.0 / big;
    }
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        double best = 0;
        for (int i = k; i < 4; ++i) {
            const double v = std::fabs(a[i][k]) * scale[i];
            if (v > best) {
                best = v;
                pivot = i;
            }
        }
        // No usable pivot is left in this column, so the division below would be by zero.
        if (best == 0)
            return identity();
        if (pivot != k) {
            std::swap(a[pivot], a[k]);
            std::swap(scale[pivot], scale[k]);
        }
        // Records the swap made at step k, not a final row position, so the swaps must be replayed
        // in the same order.
        perm[k] = pivot;
        for (int i = k + 1; i < 4; ++i) {
            a[i][k] /= a[k][k];
            for (int j = k + 1; j < 4; ++j)
                a[i][j] -= a[i][k] * a[k][j];
        }
    }
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        // Each pass solves for one column of the inverse, starting from the matching unit column.
        double b[4] = {0, 0, 0, 0};
        b[c] = 1;
        for (int k = 0; k < 4; ++k)
            std::swap(b[k], b[perm[k]]);
        // Forward substitution needs no division, because the lower triangle's diagonal is an
        // implied 1.
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j)
                b[i] -= a[i][j] * b[j];
        // Back substitution runs from the last row up, as each row needs the results below it. The
        // diagonal holds the nonzero pivots chosen above.
        for (int i = 3; i >= 0; --i) {
            for (int j = i + 1; j < 4; ++j)
                b[i] -= a[i][j] * b[j];
            b[i] /= a[i][i];
        }
        for (int i = 0; i < 4; ++i)
            r(i, c) = static_cast<float>(b[i]);
    }
    return r;
}

} // namespace orvel::math
