#include "kiln/base/Transform2D.h"

namespace Kiln {

void Transform2D::Translate(float tx, float ty)
{
    if (m_complex) {
        m_matrix.Translate(tx, ty);
        return;
    }
    m_needsRecalc = true;
    if (!m_hasRotation && !m_hasScale) {
        m_firstX += tx;
        m_firstY += ty;
    } else {
        m_secondX += tx;
        m_secondY += ty;
    }
}

void Transform2D::Rotate(float radians)
{
    if (m_complex) {
        m_matrix.Rotate(radians);
    } else if (!m_hasScale && m_secondX == 0 && m_secondY == 0) {
        m_rotation += radians;
        m_hasRotation = true;
        m_needsRecalc = true;
    } else {
        BecomeComplex();
        m_matrix.Rotate(radians);
    }
}

void Transform2D::Scale(float sx, float sy)
{
    if (m_complex) {
        m_matrix.Scale(sx, sy);
        return;
    }
    // A mirror is held as a parameter only once. A rotation or scale after the
    // second translation would have to move that translation too, which the
    // parameters cannot say, so that case goes to the matrix as well.
    bool simple = !m_hasRotation && m_firstX == 0 && m_firstY == 0 && m_secondX == 0 && m_secondY == 0 &&
                  (sx >= 0 || sx * m_scaleX == -1.0f) && sy >= 0;
    if (simple) {
        m_scaleX *= sx;
        m_scaleY *= sy;
        m_hasScale = true;
        m_needsRecalc = true;
    } else {
        BecomeComplex();
        m_matrix.Scale(sx, sy);
    }
}

const Matrix3& Transform2D::GetMatrix()
{
    Recalculate();
    return m_matrix;
}

void Transform2D::BecomeComplex()
{
    m_complex = true;
    Recalculate();
}

void Transform2D::Recalculate()
{
    if (!m_needsRecalc)
        return;
    m_needsRecalc = false;
    m_matrix.SetIdentity();
    m_matrix.m[2] = m_firstX;
    m_matrix.m[5] = m_firstY;
    if (m_hasScale) {
        m_matrix.m[0] = m_scaleX;
        m_matrix.m[4] = m_scaleY;
    } else if (m_hasRotation) {
        m_matrix.Rotate(m_rotation);
    }
    if (m_secondX != 0 || m_secondY != 0)
        m_matrix.Translate(m_secondX, m_secondY);
}

} // namespace Kiln
