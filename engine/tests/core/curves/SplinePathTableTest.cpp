#include "core/curves/SplinePath.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

SplinePath<float> Open(std::initializer_list<float> values)
{
    SplinePath<float> spline;
    for (float value : values)
        spline.addKey(value);
    spline.CalculateGradient(false);
    return spline;
}

}  // namespace

// The edge cases the curve owners rely on, one row each.
TEST(SplinePathTable, EdgeCases)
{
    struct Case {
        const char* what;
        SplinePath<float> spline;
        float t;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {"one key at 0", Open({4}), 0.0f, 4.0f, 0.0f},
        {"one key at 0.5", Open({4}), 0.5f, 4.0f, 0.0f},
        {"one key past 1", Open({4}), 3.0f, 4.0f, 0.0f},
        // Two keys: both gradients b - a, so the straight line.
        {"line at 0.1", Open({2, 12}), 0.1f, 3.0f, 1e-5f},
        {"line at 0.37", Open({2, 12}), 0.37f, 5.7f, 1e-5f},
        {"line at 0.9", Open({2, 12}), 0.9f, 11.0f, 1e-5f},
        // t = 1 is the last key within the step's precision; above it exactly.
        {"t = 1 of seven keys", Open({0, 1, 2, 3, 4, 5, 9}), 1.0f, 9.0f, 1e-4f},
        {"t above 1", Open({0, 1, 2, 3, 4, 5, 9}), 1.0001f, 9.0f, 0.0f},
        {"t far above 1", Open({0, 1, 2, 3, 4, 5, 9}), 40.0f, 9.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.spline.getGlobalFrame(c.t), c.expected, c.tolerance) << c.what;
}

TEST(SplinePathTable, ClosedSplineOfThreeKeys)
{
    const float a = 1.0f, b = 4.0f, c = 10.0f;
    SplinePath<float> spline;
    for (float value : {a, b, c})
        spline.addKey(value);
    EXPECT_EQ(spline.CalculateGradient(true), 3);
    EXPECT_EQ(spline.getSectors(), 3);
    // Keys A, B, C, A; the gradient at each key is the derivative at its start.
    EXPECT_FLOAT_EQ(spline.getGradient(0, 0.0f), (b - c) / 2);
    EXPECT_FLOAT_EQ(spline.getGradient(1, 0.0f), (c - a) / 2);
    EXPECT_FLOAT_EQ(spline.getGradient(2, 0.0f), (a - b) / 2);
    EXPECT_FLOAT_EQ(spline.getGradient(2, 1.0f), (b - c) / 2);
    EXPECT_FLOAT_EQ(spline.getFrame(2, 1.0f), a);
    spline.Clear();
    EXPECT_EQ(spline.getSectors(), -1);
}
