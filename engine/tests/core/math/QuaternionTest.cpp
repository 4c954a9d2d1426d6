/*
 * Checks quaternion-to-matrix conversion and spherical interpolation against turns about z whose
 * components can be worked out by hand. A turn by an angle a is written as (0, 0, sin(a/2),
 * cos(a/2)), so the tests feed in half angles and compare component by component through one
 * tolerance helper. Slerp writes its result into the caller's object and also returns it, and both
 * ways of reading the result are used.
 */
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using math::Matrix4;
using math::Quaternion;

namespace {

::testing::AssertionResult QuaternionNear(const Quaternion& a, const Quaternion& b, float eps = 1e-5f)
{
    // A NaN in either operand makes its comparison false, so it counts as a mismatch.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") != (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace

TEST(Quaternion, AZTurnGivesTheMatrixOfRotationZForEveryAngle)
{
    for (float a = -6.0f; a <= 6.0f; a += 0.25f) {
        Matrix4 m;
        Quaternion(0, 0, std::sin(a / 2), std::cos(a / 2)).ToMatrix(m);
        EXPECT_TRUE(m.IsNearlyEqual(Matrix4::RotationZ(a), 1e-5f)) << "angle " << a;
    }
}

TEST(Quaternion, SlerpFollowsTheArcBetweenTwoTurns)
{
    const Quaternion from;
    const Quaternion to(0, 0, std::sin(0.5f), std::cos(0.5f));  // a turn of 1 radian about z
    Quaternion out;
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 0.0f, out), from));
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 1.0f, out), to));
    // A quarter of a 1 radian turn is 0.25 radian, which gives the half angle 0.125.
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 0.25f, out), Quaternion(0, 0, std::sin(0.125f), std::cos(0.125f))));
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const Quaternion from(0, 0, std::sin(0.2f), std::cos(0.2f));
    // Negating all four components describes the same turn, but the dot product with from is -1.
    // Taking the shorter arc therefore has to yield from at each t.
    const Quaternion negated(-from.x, -from.y, -from.z, -from.w);
    Quaternion out;
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(QuaternionNear(from.Slerp(negated, t, out), from)) << "t " << t;
}

TEST(Quaternion, SlerpOfNearlyEqualTurnsIsLinearAndNotNormalised)
{
    // Dot product 0.999995: 1 - d is below 0.00001.
    const Quaternion from(0, 0, 0, 1);
    // z is derived from w so that the input has unit length.
    const Quaternion to(0, 0, std::sqrt(1.0f - 0.999995f * 0.999995f), 0.999995f);
    Quaternion out;
    from.Slerp(to, 0.5f, out);
    // Halfway is the plain average of the components, such as (1 + w) / 2. The tolerance is
    // tightened to 1e-7 to tell it from a renormalised result.
    EXPECT_TRUE(QuaternionNear(out, Quaternion(0, 0, to.z / 2, (1 + to.w) / 2), 1e-7f));

    const Quaternion longer(0, 0, 0, 2);  // not a unit quaternion: scaled, not normalised
    longer.Slerp(longer, 0.5f, out);
    EXPECT_TRUE(QuaternionNear(out, longer));
}

TEST(Quaternion, SlerpMayWriteIntoEitherInput)
{
    Quaternion a;
    const Quaternion b(0, 0, std::sin(0.5f), std::cos(0.5f));
    // The output is also the start value, so the inputs must be read before they are overwritten.
    a.Slerp(b, 1.0f, a);
    EXPECT_TRUE(QuaternionNear(a, b));
}
