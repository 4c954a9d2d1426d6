/*
 * Checks math::Curve, which interpolates between keys with cubic Hermite segments. Tangents are
 * given per unit of time, while GetSlope between keys answers per unit of the segment's own 0 to 1
 * parameter. Outside the keys the nearest end value is held, and on a key the stored value comes
 * back exactly. The tests write keys straight into the curve in time order, with tangents set by
 * hand except where CalculateSlopes is the subject.
 */
#include "core/curves/Curve.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

constexpr float kTolerance = 1e-5f;

math::Curve MakeCurve(std::initializer_list<math::Curve::Key> keys)
{
    math::Curve curve;
    curve.keys = keys;
    return curve;
}

math::Curve::Key At(float time, float value, float tangentIn = 0.0f, float tangentOut = 0.0f)
{
    return {time, value, tangentIn, tangentOut, false};
}

}  // namespace

TEST(Curve, SegmentWithFlatEndsFollowsTheSmoothStep)
{
    math::Curve curve = MakeCurve({At(0, 0), At(1, 10)});
    // With s = 0.25 this is 10 (0.1875 - 0.03125) = 1.5625.
    EXPECT_NEAR(curve.GetValue(0.25f), 1.5625f, kTolerance);  // 10 (3s^2 - 2s^3)
    EXPECT_NEAR(curve.GetValue(0.5f), 5.0f, kTolerance);
    EXPECT_NEAR(curve.GetSlope(0.5f), 15.0f, kTolerance);  // 10 (6s - 6s^2)

    math::Curve flat = MakeCurve({At(0, 3), At(1, 3)});
    EXPECT_EQ(flat.GetValue(0.4f), 3.0f);
    EXPECT_EQ(flat.GetSlope(0.4f), 0.0f);
}

TEST(Curve, MatchingSlopesGiveAStraightLine)
{
    // Both segments are 0.5 long, so a tangent of 10 becomes 10 x 0.5 = 5, which is also the rise
    // of each segment; that equality makes the cubic a straight line.
    math::Curve curve = MakeCurve({At(0, 0, 0, 10), At(0.5f, 5, 10, 10), At(1, 10, 10, 0)});
    for (float t : {0.1f, 0.3f, 0.6f, 0.85f}) {
        EXPECT_NEAR(curve.GetValue(t), 10.0f * t, kTolerance) << t;
        // The slope is per unit of the segment's own parameter (half the range here).
        EXPECT_NEAR(curve.GetSlope(t), 5.0f, kTolerance) << t;
    }
    float nearEnd = curve.GetValue(0.999999f);  // still interpolated, not the end key
    EXPECT_LT(nearEnd, 10.0f);
    EXPECT_GT(nearEnd, 9.9999f);
    EXPECT_EQ(curve.GetValue(1.0f), 10.0f);
}

TEST(Curve, KeysAndEnds)
{
    math::Curve curve = MakeCurve({At(0, 1, 9, 2), At(0.5f, 7, 4, 6), At(1, 3, 8, 9)});
    EXPECT_EQ(curve.GetValue(0.5f), 7.0f);
    EXPECT_EQ(curve.GetValue(-1.0f), 1.0f);
    EXPECT_EQ(curve.GetValue(2.0f), 3.0f);
    EXPECT_EQ(curve.GetSlope(0.5f), 5.0f);  // mean of both tangents
    EXPECT_EQ(curve.GetSlope(0.0f), 2.0f);  // first key's tangentOut
    EXPECT_EQ(curve.GetSlope(1.0f), 8.0f);  // last key's tangentIn
}

TEST(Curve, TooFewKeysHoldTheNearestKey)
{
    math::Curve empty;
    EXPECT_EQ(empty.GetValue(0.5f), 0.0f);
    EXPECT_EQ(empty.GetSlope(0.5f), 0.0f);
    empty.CalculateSlopes();

    math::Curve single = MakeCurve({At(0, 4)});
    EXPECT_EQ(single.GetValue(0.5f), 4.0f);
    EXPECT_EQ(single.GetSlope(0.5f), 0.0f);

    // The last key sits at 0.5, so 0.8 lies past the end and reads 3; no key is implied at time 1.
    math::Curve shortOfOne = MakeCurve({At(0, 1), At(0.5f, 3)});
    EXPECT_EQ(shortOfOne.GetValue(0.8f), 3.0f);

    math::Curve lateStart = MakeCurve({At(0.2f, 1), At(1, 3)});
    EXPECT_EQ(lateStart.GetValue(0.1f), 1.0f);
}

TEST(Curve, CalculateSlopesLeavesLockedKeys)
{
    // Key 1 takes its slope from its neighbours, not from its own value 4. Key 2 is locked and
    // keeps its tangents, yet its value still feeds key 1. The inward sides of the end keys become
    // 0.
    math::Curve curve = MakeCurve({At(0, 0, 5, 5), At(0.5f, 4, 5, 5), At(0.75f, 1, 5, 5), At(1, 2, 5, 5)});
    curve.keys[2].locked = true;
    curve.CalculateSlopes();
    EXPECT_EQ(curve.keys[0].tangentIn, 5.0f);  // the outer tangents stay as they were
    EXPECT_EQ(curve.keys[0].tangentOut, 0.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].tangentIn, 4.0f / 3.0f);  // (1 - 0) / 0.75
    EXPECT_FLOAT_EQ(curve.keys[1].tangentOut, 4.0f / 3.0f);
    EXPECT_EQ(curve.keys[2].tangentIn, 5.0f);
    EXPECT_EQ(curve.keys[3].tangentIn, 0.0f);
    EXPECT_EQ(curve.keys[3].tangentOut, 5.0f);
}
