#include "core/math/Interpolation.h"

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
