#pragma once
// A 2D transform kept as parameters (a translation, one kind of rotation or
// scale, a second translation) while that is enough, so that the usual
// sprite transforms cost no matrix products until the matrix is asked for.
// The first operation that parameters cannot hold makes it complex for good;
// from then on every operation multiplies the matrix directly.

#include "kiln/base/Matrix3.h"

namespace Kiln {

class Transform2D
{
public:
    void Translate(float tx, float ty);
    void Rotate(float radians);
    void Scale(float sx, float sy);

    // Rebuilt from the parameters first when they changed.
    const Matrix3& GetMatrix();

    bool IsComplex() const { return m_complex; }

    // The parameters, meaningful while the transform is not complex: the
    // first translation, then one rotation or one scale, then the second
    // translation.
    bool HasRotation() const { return m_hasRotation; }
    bool HasScale() const { return m_hasScale; }
    float FirstX() const { return m_firstX; }
    float FirstY() const { return m_firstY; }
    float SecondX() const { return m_secondX; }
    float SecondY() const { return m_secondY; }
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }
    float Rotation() const { return m_rotation; }

private:
    void Recalculate();
    void BecomeComplex();

    Matrix3 m_matrix;
    bool m_needsRecalc = true;
    bool m_complex = false;
    bool m_hasRotation = false;
    bool m_hasScale = false;
    float m_firstX = 0;
    float m_firstY = 0;
    float m_secondX = 0;
    float m_secondY = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0;
};

} // namespace Kiln
