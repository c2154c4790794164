/*
 * Builds 2D transforms by multiplying each new step onto the left of the current matrix, then
 * applies the result to points or vectors.
 */
#include "kiln/base/Matrix3.h"

#include <cmath>

namespace Kiln {

void Matrix3::SetIdentity()
{
    *this = Matrix3();
}

Matrix3 Matrix3::Multiply(const Matrix3& a, const Matrix3& b)
{
    // The product is collected in a separate matrix, so callers can pass *this as an operand and
    // assign the result back to it.
    Matrix3 r;
    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 0; col < 3; ++col)
            r.m[row * 3 + col] =
                a.m[row * 3] * b.m[col] + a.m[row * 3 + 1] * b.m[3 + col] + a.m[row * 3 + 2] * b.m[6 + col];
    return r;
}

Point2F Matrix3::Apply(Point2F p) const
{
    // The point's third coordinate is taken as 1, which brings in the translation; the bottom row
    // is not used.
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

Vector3F Matrix3::Apply(Vector3F v) const
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

void Matrix3::Translate(float tx, float ty)
{
    Matrix3 t;
    t.m[2] = tx;
    t.m[5] = ty;
    *this = Multiply(t, *this);
}

void Matrix3::Rotate(float radians)
{
    float c = std::cos(radians);
    float s = std::sin(radians);
    Matrix3 r;
    r.m[0] = c;
    // With this sign layout, a quarter turn takes (1, 0) to (0, -1).
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    *this = Multiply(r, *this);
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    *this = Multiply(s, *this);
}

} // namespace Kiln
