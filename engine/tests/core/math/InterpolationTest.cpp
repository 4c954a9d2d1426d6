/*
 * Checks linear interpolation of floats, ints, points and colours. In all four the parameter is
 * limited to 0 to 1, so the result doesn't go beyond the two end values, and the integer forms cut
 * off fractions instead of rounding.
 */
#include "core/math/Interpolation.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"

#include <gtest/gtest.h>

TEST(LerpFloat, ClampsTheParameter)
{
    EXPECT_EQ(LerpFloat(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(LerpFloat(2, 4, -1), 2.0f);
    EXPECT_EQ(LerpFloat(2, 4, 0.25f), 2.5f);
    EXPECT_EQ(LerpFloat(4, 2, 0.25f), 3.5f);
}

TEST(LerpInt, ClampsAndTruncatesTowardZero)
{
    struct Case {
        int a, b;
        float t;
        int expected;
    };
    // The step is truncated, not the sum: from 10 to 0 at 0.99 the step -9.9 becomes -9 and the
    // result is 1, where truncating 0.1 would give 0.
    const Case cases[] = {
        {0, 255, -0.1f, 0},
        {0, 255, 0.5f, 127},
        {0, 255, 2.0f, 255},
        {0, -10, 0.55f, -5},
        {10, 0, 0.99f, 1},
        {255, 0, 0.0f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(math::LerpInt(c.a, c.b, c.t), c.expected) << c.a << ", " << c.b << ", " << c.t;
}

TEST(LerpFPoint, PerCoordinateAndClamped)
{
    FPoint a(0, 10), b(4, 2);
    FPoint middle = LerpFPoint(a, b, 0.25f);
    EXPECT_EQ(middle.x, 1.0f);
    EXPECT_EQ(middle.y, 8.0f);
    EXPECT_EQ(LerpFPoint(a, b, -2).y, 10.0f);
    EXPECT_EQ(LerpFPoint(a, b, 3).x, 4.0f);
}

TEST(LerpColor, EachChannelTruncatedAndClamped)
{
    Color black = Color::FromRGBA(0, 0, 0, 0), white = Color::FromRGBA(255, 200, 100, 255);
    Color middle = math::LerpColor(black, white, 0.5f);
    EXPECT_EQ(middle.ToARGB(), Color::FromRGBA(127, 100, 50, 127).ToARGB());
    EXPECT_EQ(math::LerpColor(black, white, -1).ToARGB(), black.ToARGB());
    EXPECT_EQ(math::LerpColor(black, white, 1.5f).ToARGB(), white.ToARGB());
    // Going down, the truncated step leaves a remainder: 255 - 252 = 3, 200 - 198 = 2 and 100 - 99
    // = 1.
    EXPECT_EQ(math::LerpColor(white, black, 0.99f).ToARGB(), Color::FromRGBA(3, 2, 1, 3).ToARGB());
}
