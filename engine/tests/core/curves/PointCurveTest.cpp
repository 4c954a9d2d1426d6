/*
 * Checks math::PointCurve, a curve through 2D keys, by its length, key parameters, tangents and
 * evaluated points. MakeCurve fills the keys, sets the closed flag and calls Recalculate, which
 * derives the length, each key's t and the tangents. A test that alters a key afterwards has to
 * call Recalculate again before it looks at the results. ExpectNear compares points by x and y
 * within one tolerance.
 */
#include "core/curves/PointCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kPointTolerance = 1e-4f;

math::PointCurve MakeCurve(std::initializer_list<FPoint> points, bool closed, bool corners = false)
{
    math::PointCurve curve;
    for (const FPoint& point : points) {
        math::PointCurve::Key key;
        key.point = point;
        key.cornerIn = corners;
        key.cornerOut = corners;
        curve.keys.push_back(key);
    }
    // The flag has to be set before Recalculate, because a closed curve gains a segment from the
    // last key to the first, which changes the length and so the t of the keys.
    curve.closed = closed;
    curve.Recalculate();
    return curve;
}

void ExpectNear(const FPoint& actual, const FPoint& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kPointTolerance);
    EXPECT_NEAR(actual.y, expected.y, kPointTolerance);
}

}  // namespace

TEST(PointCurve, ParametersFollowTheChordLengths)
{
    math::PointCurve curve = MakeCurve({{0, 0}, {3, 4}, {3, 10}}, false);
    EXPECT_FLOAT_EQ(curve.GetLength(), 11.02f);  // 5 + 6, plus 0.01 per segment
    EXPECT_EQ(curve.keys[0].t, 0.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].t, 5.01f / 11.02f);
    EXPECT_FLOAT_EQ(curve.keys[2].t, 1.0f);
    ExpectNear(curve.GetPoint(0.0f), {0, 0});
    ExpectNear(curve.GetPoint(curve.keys[1].t), {3, 4});
    ExpectNear(curve.GetPoint(1.0f), {3, 10});
}

TEST(PointCurve, ClosedPathRunsBackToItsFirstPoint)
{
    // Corners everywhere make every segment a straight line.
    math::PointCurve curve = MakeCurve({{0, 0}, {10, 0}, {10, 10}}, true, true);
    float closing = std::sqrt(200.0f) + 0.01f;
    EXPECT_FLOAT_EQ(curve.GetLength(), 20.02f + closing);
    // On an open curve the last key would sit at t = 1; here the closing segment takes up the rest
    // of the range.
    EXPECT_LT(curve.keys[2].t, 1.0f);
    float lastKey = curve.keys[2].t;
    // The closing segment runs from t = 20.02 / 34.17, about 0.586, to 1, so the middle of that
    // range is the middle of the line from (10, 10) to (0, 0).
    ExpectNear(curve.GetPoint((lastKey + 1.0f) / 2.0f), {5, 5});
    ExpectNear(curve.GetPoint(1.0f), {0, 0});
    // Half way along a straight inner segment the direction equals the chord (10, 0), undivided by
    // the segment's span of t.
    ExpectNear(curve.GetDirection(curve.keys[1].t / 2.0f), {10.0f, 0.0f});
}

TEST(PointCurve, Neighbours)
{
    math::PointCurve open = MakeCurve({{0, 0}, {1, 0}, {1, 1}}, false);
    math::PointCurve closed = MakeCurve({{0, 0}, {1, 0}, {1, 1}}, true);
    math::PointCurve single = MakeCurve({{0, 0}}, true);
    // An open curve holds at its end keys, a closed one wraps around, and a single key is its own
    // neighbour even when closed.
    EXPECT_EQ(open.Prev(0), 0);
    EXPECT_EQ(open.Next(2), 2);
    EXPECT_EQ(open.Prev(1), 0);
    EXPECT_EQ(open.Next(1), 2);
    EXPECT_EQ(closed.Prev(0), 2);
    EXPECT_EQ(closed.Next(2), 0);
    EXPECT_EQ(single.Prev(0), 0);
    EXPECT_EQ(single.Next(0), 0);
}

TEST(PointCurve, CornerFlagsChooseTheTangentSides)
{
    // Keys at t = 0, 0.5 and 1.
    struct Case {
        bool cornerIn, cornerOut;
        FPoint in, out;
    };
    // Tangents are differences over t: the smooth one is (1, 1) - (0, 0) over 1, the incoming one
    // (1, 0) over 0.5 = (2, 0).
    const Case cases[] = {
        {false, false, {1, 1}, {1, 1}},  // smooth: central difference
        {true, false, {2, 0}, {2, 0}},   // both from the incoming side
        {false, true, {0, 2}, {0, 2}},   // both from the outgoing side
        {true, true, {2, 0}, {0, 2}},    // a corner
    };
    for (const Case& c : cases) {
        // A failure is reported at the line inside ExpectNear, so the trace is what tells the rows
        // apart.
        SCOPED_TRACE(testing::Message() << c.cornerIn << c.cornerOut);
        math::PointCurve curve = MakeCurve({{0, 0}, {1, 0}, {1, 1}}, false);
        curve.keys[1].cornerIn = c.cornerIn;
        curve.keys[1].cornerOut = c.cornerOut;
        // MakeCurve has already calculated the tangents with both flags off, so they must be
        // derived again.
        curve.Recalculate();
        ExpectNear(curve.keys[1].tangentIn, c.in);
        ExpectNear(curve.keys[1].tangentOut, c.out);
    }
}

TEST(PointCurve, DirectionAtTheEnds)
{
    math::PointCurve curve = MakeCurve({{0, 0}, {1, 0}, {1, 1}}, false);
    // At the ends the expected direction is the chord over its span of t: (1, 0) / 0.5 = (2, 0).
    ExpectNear(curve.GetDirection(0.0f), {2, 0});
    ExpectNear(curve.GetDirection(1.0f), {0, 2});
}

TEST(PointCurve, DegenerateCurvesStayFinite)
{
    math::PointCurve empty;
    EXPECT_EQ(empty.Recalculate(), 0);
    ExpectNear(empty.GetPoint(0.5f), {0, 0});
    ExpectNear(empty.GetDirection(0.5f), {0, 0});

    math::PointCurve single = MakeCurve({{3, 4}}, false);
    ExpectNear(single.GetPoint(0.5f), {3, 4});
    ExpectNear(single.GetDirection(0.5f), {0, 0});

    math::PointCurve coincident = MakeCurve({{5, 5}, {5, 5}}, false);
    // The 0.01 added per segment keeps the length above zero, so t can still be divided by it when
    // the points coincide.
    EXPECT_FLOAT_EQ(coincident.GetLength(), 0.01f);
    ExpectNear(coincident.GetPoint(0.5f), {5, 5});

    math::PointCurve notRecalculated;
    notRecalculated.keys.resize(2);
    notRecalculated.keys[1].point = FPoint(8, 0);
    // Without Recalculate the keys have no usable parameters; the curve then holds the last key
    // and has no direction.
    ExpectNear(notRecalculated.GetPoint(0.5f), {8, 0});
    ExpectNear(notRecalculated.GetDirection(0.5f), {0, 0});
}
