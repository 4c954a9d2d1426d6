/*
 * Checks three-component vector arithmetic, comparison, matrix transforms, Hermite curves and
 * angles about z. Results go through a helper built on the vector's own tolerant comparison, which
 * prints both vectors on failure. Inputs are small whole numbers or unit axes, so that the
 * expected values can be worked out by hand. Several cases fix what happens at the limits, such as
 * normalising a zero vector or projecting with w = 0.
 */
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

using math::Matrix4;
using math::Vector3;

namespace {

::testing::AssertionResult Vector3Near(const Vector3& actual, const Vector3& expected, float eps = 1e-5f)
{
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace

TEST(Vector3, ArithmeticAndProducts)
{
    Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_TRUE(Vector3Near(a + b, Vector3(5, -3, 9)));
    EXPECT_TRUE(Vector3Near(a - b, Vector3(-3, 7, -3)));
    EXPECT_TRUE(Vector3Near(-a, Vector3(-1, -2, -3)));
    EXPECT_TRUE(Vector3Near(2.0f * a, Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector3Near(a / 4.0f, Vector3(0.25f, 0.5f, 0.75f)));
    EXPECT_FLOAT_EQ(math::DotProduct(a, b), 4 - 10 + 18);
    Vector3 cross;
    math::CrossProduct(cross, a, b);
    // The expected components are spelled out as a.y*b.z - a.z*b.y and so on, giving (27, 6, -13).
    // Swapping the operands would flip every sign.
    EXPECT_TRUE(Vector3Near(cross, Vector3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4)));
    EXPECT_TRUE(Vector3Near(Vector3(1, 0, 0).CrossProduct(Vector3(0, 1, 0)), Vector3(0, 0, 1)));
    // At t = 2 the result is a + 2 * (b - a), for x 1 + 2 * 3 = 7.
    EXPECT_TRUE(Vector3Near(a.Lerp(b, 2.0f), Vector3(7, -12, 9)));  // t is not clamped
    Vector3 c = a;
    // These operators change c in turn; for x that is (1 + 4 - 1) * 2 = 8.
    c += b;
    c -= Vector3(1, 1, 1);
    c *= 2.0f;
    EXPECT_TRUE(Vector3Near(c, Vector3(8, -8, 16)));
}

TEST(Vector3, LengthNormalizeAndComparisons)
{
    Vector3 v(2, 3, 6);
    EXPECT_FLOAT_EQ(v.Length(), 7.0f);
    EXPECT_FLOAT_EQ(v.Distance(Vector3(2, 3, -7)), 13.0f);
    Vector3 n = v;
    EXPECT_TRUE(Vector3Near(n.Normalize(), Vector3(2.0f / 7, 3.0f / 7, 6.0f / 7)));
    // SetLength works on a temporary copy, so v is kept. Going from length 7 to 14 doubles each
    // component.
    EXPECT_TRUE(Vector3Near(Vector3(v).SetLength(14.0f), Vector3(4, 6, 12), 1e-5f));

    Vector3 zero;
    // There is no special case for length zero: the result is not finite, so callers must rule out
    // zero vectors themselves.
    zero.Normalize();
    EXPECT_FALSE(std::isfinite(zero.x));

    // Both orderings need every component to pass strictly. One larger or equal component makes
    // the result false, so two vectors can be neither less nor greater and the operators do not
    // suit sorting.
    EXPECT_TRUE(Vector3(1, 1, 1) < Vector3(2, 2, 2));
    EXPECT_FALSE(Vector3(1, 3, 1) < Vector3(2, 2, 2));
    EXPECT_FALSE(Vector3(2, 2, 2) > Vector3(1, 2, 1));
    // Equality has a tolerance: a difference of 0.000005 is accepted and 0.0001 is not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000005f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.0001f, 2, 3));
    EXPECT_TRUE(Vector3Near(Vector3(0.5f), Vector3(0.5f, 0.5f, 0.5f)));
}

TEST(Vector3, TransformsAsPointProjectedPointAndDirection)
{
    Matrix4 m = Matrix4::Scaling(2, 3, 4);
    // The scaling applies first and the translation second: 1 * 2 + 10 = 12 for x. The reverse
    // order would give 22.
    m *= Matrix4::Translation(10, 20, 30);
    Vector3 p(1, 1, 1);
    EXPECT_TRUE(Vector3Near(p.Transform(m), Vector3(12, 23, 34)));
    // Directions ignore the translation, so only the scale remains.
    EXPECT_TRUE(Vector3Near(p.TransformNormal(m), Vector3(2, 3, 4)));

    // w = x*m3 + y*m7 + z*m11 + m15 = 2 here, so the point is halved.
    Matrix4 projective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    EXPECT_TRUE(Vector3Near(Vector3(4, 6, 1).TransformProjected(projective), Vector3(2, 3, 0.5f)));
    // Here w = 1 * -1 + 1 = 0, and the result is the zero vector instead of a division by zero.
    Matrix4 flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1);
    EXPECT_TRUE(Vector3Near(Vector3(4, 6, 1).TransformProjected(flat), Vector3(0, 0, 0)));
}

TEST(Vector3, RotateZAndHermite)
{
    Vector3 v(1, 0, 5);
    math::RotateZ(v, float(M_PI / 2));
    EXPECT_TRUE(Vector3Near(v, Vector3(0, 1, 5), 1e-6f));

    Vector3 out;
    Vector3 p0(0, 0, 0), p1(1, 2, 3), m0(1, 0, 0), m1(0, 0, 1);
    // At t = 1 the curve reaches p1, and its derivative at t = 0 is the first tangent, so both
    // ends are checked without the full polynomial.
    math::HermiteVector3(out, p0, p1, m0, m1, 1.0f);
    EXPECT_TRUE(Vector3Near(out, p1));
    math::HermiteDerivativeVector3(out, p0, p1, m0, m1, 0.0f);
    EXPECT_TRUE(Vector3Near(out, m0));
}

TEST(Vector3, AngleBetweenMeasuresTheTurnAboutZ)
{
    // The angle is measured from a to b in the positive sense, so a quarter turn the other way is
    // 3π/2. Length has no influence.
    const struct {
        Vector3 a, b;
        float expected;
    } cases[] = {
        {Vector3(1, 0, 0), Vector3(0, -1, 0), float(3 * M_PI / 2)},
        {Vector3(1, 0, 0), Vector3(0, 1, 0), float(M_PI / 2)},
        {Vector3(2, 0, 0), Vector3(-3, 0, 0), float(M_PI)},
        {Vector3(1, 1, 0), Vector3(5, 5, 0), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(math::AngleBetween(c.a, c.b), c.expected, 1e-3f) << c.b.x << "," << c.b.y;
}
