#pragma once
// A row-major 3x3 float matrix acting on column vectors: the 2D point (x, y)
// maps to (m0·x + m1·y + m2, m3·x + m4·y + m5). Translate, Rotate and Scale
// multiply from the left, so the last operation is applied last.

namespace Kiln {

struct Point2F
{
    float x = 0;
    float y = 0;
};

struct Vector3F
{
    float x = 0;
    float y = 0;
    float z = 0;
};

class Matrix3
{
public:
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    void SetIdentity();

    // left × right.
    static Matrix3 Multiply(const Matrix3& left, const Matrix3& right);

    Point2F Apply(Point2F p) const;
    Vector3F Apply(Vector3F v) const;

    void Translate(float tx, float ty);
    // Radians; the matrix becomes [[cos, sin, 0], [-sin, cos, 0], [0, 0, 1]] × matrix.
    void Rotate(float radians);
    void Scale(float sx, float sy);
};

} // namespace Kiln
