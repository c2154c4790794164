/*
 * Checks the 3x3 matrix by hand-worked points, then uses it as the reference for Transform2D. The
 * same steps go to both, and the nine elements must agree within a small tolerance. Transform2D
 * reports through IsComplex whether a sequence went beyond its simple form, and GetMatrix must
 * give the right product in either state.
 */
#include "kiln/base/Transform2D.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

void ExpectPoint(Kiln::Point2F p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

TEST(Matrix3, OperationsMultiplyFromTheLeft)
{
    Kiln::Matrix3 m;
    m.Translate(1, 2);
    m.Scale(2, 3);
    // scale after translate: (x + 1) * 2, (y + 2) * 3
    ExpectPoint(m.Apply(Kiln::Point2F{1, 1}), 4, 9);

    Kiln::Matrix3 r;
    r.Rotate(static_cast<float>(M_PI / 2));
    // [[cos, sin], [-sin, cos]] turns (1, 0) into (0, -1).
    ExpectPoint(r.Apply(Kiln::Point2F{1, 0}), 0, -1);

    // With a third component of 0 the translation drops out and only the scale acts: (1, 1, 0)
    // becomes (2, 3, 0), where the point (1, 1) above became (4, 9).
    Kiln::Vector3F v = m.Apply(Kiln::Vector3F{1, 1, 0});
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 3);
    EXPECT_FLOAT_EQ(v.z, 0);
}

TEST(Transform2D, TranslateRotateTranslateComposesLikeTheMatrix)
{
    Kiln::Transform2D t;
    t.Translate(10, 0);
    t.Rotate(0.5f);
    t.Translate(0, 7);
    // A translation on each side of one rotation still fits the simple form.
    EXPECT_FALSE(t.IsComplex());

    Kiln::Matrix3 expected;
    expected.Translate(10, 0);
    expected.Rotate(0.5f);
    expected.Translate(0, 7);
    const Kiln::Matrix3& got = t.GetMatrix();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(got.m[i], expected.m[i], 1e-5f) << i;
}

TEST(Transform2D, OneMirrorStaysSimpleASecondBecomesComplex)
{
    Kiln::Transform2D t;
    t.Scale(-1, 1);
    EXPECT_FALSE(t.IsComplex());
    ExpectPoint(t.GetMatrix().Apply(Kiln::Point2F{3, 4}), -3, 4);
    // The two mirrors cancel, so (3, 4) maps to itself, yet the transform stays marked as complex:
    // the flag follows the steps taken, not the resulting matrix.
    t.Scale(-1, 1);
    EXPECT_TRUE(t.IsComplex());
    ExpectPoint(t.GetMatrix().Apply(Kiln::Point2F{3, 4}), 3, 4);
}

TEST(Transform2D, OperationsParametersCannotHoldMatchTheMatrix)
{
    // A rotation reads only a, as its angle; b is then a filler.
    struct Step
    {
        char op;
        float a, b;
    };
    // Order matters in these: scaling by 2, moving by (3, 4) and scaling by 0.5 turns x into (2x +
    // 3) * 0.5 = x + 1.5, so the later scale must shrink the translation too.
    const std::vector<std::vector<Step>> cases = {
        {{'s', 2, 3}, {'r', 0.3f, 0}},                 // rotate after scale
        {{'t', 5, 6}, {'s', 2, 2}},                    // scale after a translation
        {{'r', 0.2f, 0}, {'s', 2, 1}, {'t', 1, 1}},    // scale after rotation
        {{'s', 2, 2}, {'t', 3, 4}, {'s', 0.5f, 0.5f}}, // scale after the second translation
        {{'r', 0.2f, 0}, {'t', 3, 4}, {'r', 0.4f, 0}}, // rotation after the second translation
        {{'s', 2, 2}, {'s', 0.5f, 3}, {'t', 1, 2}},    // two scales, simple
        {{'s', 1, -1}},                                // negative y scale
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        // Both start fresh for each case, so no step carries over from the one before.
        Kiln::Transform2D t;
        Kiln::Matrix3 expected;
        for (const Step& s : cases[c]) {
            if (s.op == 't') {
                t.Translate(s.a, s.b);
                expected.Translate(s.a, s.b);
            } else if (s.op == 'r') {
                t.Rotate(s.a);
                expected.Rotate(s.a);
            } else {
                t.Scale(s.a, s.b);
                expected.Scale(s.a, s.b);
            }
        }
        const Kiln::Matrix3& got = t.GetMatrix();
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got.m[i], expected.m[i], 1e-5f) << "case " << c << " element " << i;
    }
}

} // namespace
