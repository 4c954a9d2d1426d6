/*
 * Checks SplinePath with float, FPoint and Vector3 values, since the template has to work with
 * each kind of arithmetic. Keys are added first, then CalculateGradient derives a gradient per key
 * and returns the number of sectors between keys. getGlobalFrame spreads t from 0 to 1 evenly over
 * the sectors, while getFrame and getGradient take a sector index and a position inside it. The
 * expected numbers follow from cubic Hermite interpolation.
 */
#include "core/curves/SplinePath.h"

#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

constexpr float kPathTolerance = 1e-5f;

SplinePath<float> Spline(std::initializer_list<float> values, bool closed = false)
{
    SplinePath<float> spline;
    for (float value : values)
        spline.addKey(value);
    // Gradients depend on neighbouring keys, so they are calculated once all keys are in.
    spline.CalculateGradient(closed);
    return spline;
}

}  // namespace

TEST(SplinePath, OpenFloatSpline)
{
    SplinePath<float> spline = Spline({0, 1, 0});
    EXPECT_EQ(spline.getSectors(), 2);
    struct Case {
        float t, expected;
    };
    // The gradients are 1, 0 and -1. At t = 0.25, half way through sector 0, the value is 0.5 * 1
    // + 0.125 * (1 - 0) = 0.625.
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.25f, 0.625f},  // gradients 1 and 0 at the sector's ends
        {0.5f, 1.0f},
        {0.75f, 0.625f},
        {1.0f, 0.0f},  // the last value
        {2.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(spline.getGlobalFrame(c.t), c.expected, kPathTolerance) << c.t;
    EXPECT_NEAR(spline.getGradient(0, 0.0f), 1.0f, kPathTolerance);
    EXPECT_NEAR(spline.getGradient(0, 1.0f), 0.0f, kPathTolerance);
}

TEST(SplinePath, ClosedSplineReturnsToItsFirstKey)
{
    SplinePath<float> spline;
    for (float value : {0.0f, 10.0f, 20.0f})
        spline.addKey(value);
    // Closing adds a sector from 20 back to 0, so three keys give three sectors instead of two.
    EXPECT_EQ(spline.CalculateGradient(true), 3);
    EXPECT_NEAR(spline.getGlobalFrame(1.0f / 3.0f), 10.0f, kPathTolerance);
    EXPECT_NEAR(spline.getGlobalFrame(1.0f), 0.0f, kPathTolerance);
    // Both ends share the gradient (10 - 20) / 2.
    EXPECT_NEAR(spline.getGradient(0, 0.0f), -5.0f, kPathTolerance);
    EXPECT_NEAR(spline.getGradient(2, 1.0f), -5.0f, kPathTolerance);
}

TEST(SplinePath, TooFewKeysAndOutOfRangeArgumentsHoldTheNearestKey)
{
    SplinePath<float> empty;
    // The sector count is one less than the key count, hence -1 for an empty spline and 0 for a
    // single key.
    EXPECT_EQ(empty.getSectors(), -1);
    EXPECT_EQ(empty.CalculateGradient(true), -1);
    EXPECT_EQ(empty.getGlobalFrame(0.5f), 0.0f);
    EXPECT_EQ(empty.getFrame(0, 0.5f), 0.0f);
    EXPECT_EQ(empty.getGradient(0, 0.5f), 0.0f);

    SplinePath<float> single = Spline({4});
    EXPECT_EQ(single.getSectors(), 0);
    EXPECT_EQ(single.getGlobalFrame(0.0f), 4.0f);
    EXPECT_EQ(single.getGlobalFrame(0.7f), 4.0f);
    EXPECT_EQ(single.getGlobalFrame(-3.0f), 4.0f);

    SplinePath<float> spline = Spline({5, 1, 0});
    // With two sectors, t = -0.75 lies 1.5 sectors before the start and holds the first key.
    EXPECT_EQ(spline.getGlobalFrame(-0.75f), 5.0f);  // below one sector before the start
    // Here the position is -0.5 in sector 0. With gradients -4 and -2.5 the cubic gives 0 * 5 +
    // 4.5 + 1 * 1 + 0.9375 = 6.4375.
    EXPECT_NEAR(spline.getGlobalFrame(-0.25f), 6.4375f, kPathTolerance);  // the first sector extrapolated
    // Valid sectors are 0 and 1; a lower index gives the first key, a higher one the last key, and
    // the gradient outside is zero.
    EXPECT_EQ(spline.getFrame(-1, 0.5f), 5.0f);
    EXPECT_EQ(spline.getFrame(2, 0.5f), 0.0f);
    EXPECT_EQ(spline.getGradient(7, 0.5f), 0.0f);

    spline.Clear();
    EXPECT_EQ(spline.getSectors(), -1);
}

TEST(SplinePath, PointAndVectorSplines)
{
    SplinePath<FPoint> path;
    path.addKey(FPoint(0, 0));
    path.addKey(FPoint(10, 20));
    path.addKey(FPoint(20, 0));
    EXPECT_EQ(path.CalculateGradient(false), 2);
    FPoint middle = path.getGlobalFrame(0.5f);
    EXPECT_NEAR(middle.x, 10.0f, kPathTolerance);
    EXPECT_NEAR(middle.y, 20.0f, kPathTolerance);
    FPoint atMiddleKey = path.getGradient(0, 1.0f);  // (20, 0) - (0, 0), halved
    EXPECT_NEAR(atMiddleKey.x, 10.0f, kPathTolerance);
    EXPECT_NEAR(atMiddleKey.y, 0.0f, kPathTolerance);

    SplinePath<math::Vector3> line;
    line.addKey(math::Vector3(0, 0, 0));
    line.addKey(math::Vector3(1, 2, 3));
    line.CalculateGradient(false);
    EXPECT_TRUE(line.getGlobalFrame(0.5f) == math::Vector3(0.5f, 1.0f, 1.5f));
    // Both gradients equal the difference of the two keys, so the derivative is the same at any
    // position.
    EXPECT_TRUE(line.getGradient(0, 0.3f) == math::Vector3(1, 2, 3));
}
