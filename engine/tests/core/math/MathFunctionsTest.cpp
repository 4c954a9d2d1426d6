/*
 * Checks small numeric helpers at the places where variants of them differ: halves, negative
 * numbers, zero, exact bounds and the ends of a curve. They take plain values and the tests share
 * no state.
 */
#include "core/math/MathFunctions.h"

#include <gtest/gtest.h>

// The sign matters: adding 0.5 and rounding down would turn -2.5 into -2 and -0.5 into 0.
TEST(MathRound, HalvesGoAwayFromZero)
{
    const struct {
        float x;
        int expected;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {-2.4f, -2}, {2.4f, 2}, {0.0f, 0}, {-0.5f, -1}, {7.0f, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(math::Round(c.x), c.expected) << c.x;
}

TEST(MathNextPowerOfTwo, SmallestPowerAtLeastN)
{
    const struct {
        uint32_t n;
        // Zero gives 1, and an exact power stays as it is. 0x80000000 is the highest power a
        // uint32_t holds.
        uint32_t expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(math::NextPowerOfTwo(c.n), c.expected) << c.n;
}

// The order is low, high, value, unlike std::clamp, which takes the value first. The compiler
// can't notice swapped arguments, as they have the same type.
TEST(MathClamp, BoundsComeFirstAndValueLast)
{
    EXPECT_EQ(math::Clamp(0.0f, 1.0f, -3.0f), 0.0f);
    EXPECT_EQ(math::Clamp(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(math::Clamp(0.0f, 1.0f, 9.0f), 1.0f);
    EXPECT_EQ(math::ClampInt(-5, 5, -6), -5);
    EXPECT_EQ(math::ClampInt(-5, 5, 6), 5);
    EXPECT_EQ(math::ClampInt(-5, 5, 2), 2);
}

TEST(MathIsNearlyEqual, BothEndsAreInclusive)
{
    // 1, 1.5 and 0.5 are exact in binary, so the difference equals the tolerance exactly and tests
    // the bound itself.
    EXPECT_TRUE(math::IsNearlyEqual(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(math::IsNearlyEqual(1.0f, 0.5f, 0.5f));
    EXPECT_FALSE(math::IsNearlyEqual(1.0f, 1.5001f, 0.5f));
    EXPECT_TRUE(math::IsNaN(std::nanf("")));
    EXPECT_FALSE(math::IsNaN(math::Infinity()));
}

TEST(MathSign, NegativeZeroPositive)
{
    EXPECT_EQ(math::Sign(-0.1f), -1.0f);
    EXPECT_EQ(math::Sign(0.0f), 0.0f);
    EXPECT_EQ(math::Sign(3.0f), 1.0f);
    EXPECT_EQ(math::SignInt(-7), -1);
    EXPECT_EQ(math::SignInt(0), 0);
    EXPECT_EQ(math::AbsInt(-7), 7);
    // Rounds down, where a cast to int would give -1.
    EXPECT_EQ(math::FloorToInt(-1.5f), -2);
}

TEST(MathHermite, PassesEndpointsWithTheGivenTangents)
{
    // Four different values, so that a swapped point or tangent changes the result.
    const float p0 = 2.0f, p1 = 5.0f, m0 = -1.0f, m1 = 4.0f;
    EXPECT_FLOAT_EQ(math::Hermite(p0, p1, m0, m1, 0.0f), p0);
    EXPECT_FLOAT_EQ(math::Hermite(p0, p1, m0, m1, 1.0f), p1);
    EXPECT_FLOAT_EQ(math::HermiteDerivative(p0, p1, m0, m1, 0.0f), m0);
    EXPECT_FLOAT_EQ(math::HermiteDerivative(p0, p1, m0, m1, 1.0f), m1);
    // Midpoint by hand: 0.5 p0 + 0.125 m0 + 0.5 p1 - 0.125 m1.
    EXPECT_FLOAT_EQ(math::Hermite(p0, p1, m0, m1, 0.5f), 1.0f - 0.125f + 2.5f - 0.5f);
}
