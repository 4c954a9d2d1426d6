// The path base: Hermite segments between queued points, advanced by a distance.
#include "aquarium/Path.h"

#include <gtest/gtest.h>

#include <cmath>

using math::Vector3;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps)
{
    // An eps of 0 still accepts equal vectors, which the tests use to ask for an exact match.
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A path that counts the segments it starts.
class CountingPath : public Path {
public:
    using Path::Path;
    // Counts and then hands on to the base, which does the real work of starting the segment. A
    // start made inside Path's own constructor would not be counted, because virtual calls do not
    // reach a derived class there.
    void StartSegment() override
    {
        ++started;
        Path::StartSegment();
    }
    int started = 0;
};

TEST(Path, AStraightSegmentIsMeasuredWhenItsFirstPointComes)
{
    // With nothing queued the path is empty yet has a point count of 1: the current position is
    // counted too. Two queued points therefore make 3 below.
    CountingPath path(Vector3(0, 0, 0), Vector3(100, 0, 0));
    EXPECT_TRUE(path.Empty());
    EXPECT_EQ(path.PointCount(), 1);
    path.AddPoint(Vector3(100, 0, 0), Vector3(100, 0, 0));
    EXPECT_EQ(path.started, 1);
    EXPECT_NEAR(path.Length(), 100.0f, 0.01f);
    path.AddPoint(Vector3(100, 300, 0), Vector3(0, 300, 0));
    EXPECT_EQ(path.started, 1) << "a second point does not restart the segment";
    EXPECT_NEAR(path.Length(), 100.0f, 0.01f);
    EXPECT_EQ(path.PointCount(), 3);
    EXPECT_TRUE(Near(path.LastPoint(), Vector3(100, 300, 0), 0.0f));

    // Both end directions equal the chord, so the Hermite curve reduces to x = 100t. A distance of
    // 25 out of 100 gives t = 0.25, x = 25 and a derivative of 100.
    path.Advance(25.0f);
    EXPECT_TRUE(Near(path.Pos(), Vector3(25, 0, 0), 0.01f));
    EXPECT_TRUE(Near(path.Direction(), Vector3(100, 0, 0), 0.01f));
}

TEST(Path, AnOvershootStopsOnThePointAndDropsTheSurplus)
{
    CountingPath path(Vector3(0, 0, 0), Vector3(100, 0, 0));
    path.AddPoint(Vector3(100, 0, 0), Vector3(100, 0, 0));
    path.AddPoint(Vector3(200, 0, 0), Vector3(100, 0, 0));
    // The segment is 100 long, so 60 of the 160 are dropped. The arrival starts the second
    // segment, which makes two starts, and leaves the current point and one queued point.
    path.Advance(160.0f);
    EXPECT_TRUE(Near(path.Pos(), Vector3(100, 0, 0), 1e-4f)) << "exactly on the point";
    EXPECT_EQ(path.started, 2);
    EXPECT_EQ(path.PointCount(), 2);
    // Had the surplus been kept, this step would end at 170 instead of 110.
    path.Advance(10.0f);
    EXPECT_TRUE(Near(path.Pos(), Vector3(110, 0, 0), 0.01f)) << "the next segment starts from 0";
    path.Advance(1000.0f);
    EXPECT_TRUE(Near(path.Pos(), Vector3(200, 0, 0), 1e-4f));
    EXPECT_TRUE(path.Empty());
    EXPECT_FLOAT_EQ(path.Length(), 0.0f);
    EXPECT_TRUE(Near(path.LastPoint(), path.Pos(), 0.0f)) << "an empty queue answers the position";
    path.Advance(50.0f);
    EXPECT_TRUE(Near(path.Pos(), Vector3(200, 0, 0), 0.0f)) << "an idle path does not move";
}

TEST(Path, ArrivesOnEveryQueuedPointOfACurve)
{
    Path path(Vector3(0, 0, 0), Vector3(0, 0, 50));
    const Vector3 points[] = {Vector3(100, 50, -30), Vector3(-40, 120, -200), Vector3(0, 0, 0)};
    for (const Vector3& p : points)
        path.AddPoint(p, Vector3(30, -20, 10));
    for (const Vector3& p : points) {
        // Steps of 3 do not divide the curve evenly, so the loop relies on an overshoot stopping
        // exactly on the point. The empty-queue test ends the loop if a point is missed, and the
        // check after it then fails.
        while (!path.Empty() && !path.Pos().IsNearlyEqual(p, 1e-4f))
            path.Advance(3.0f);
        EXPECT_TRUE(Near(path.Pos(), p, 1e-4f));
    }
    EXPECT_TRUE(path.Empty());
}

TEST(Path, AZeroDirectionKeepsTheFacingOnArrival)
{
    // The curve's derivative at its end is the queued direction, here zero, which would leave no
    // facing. The path must keep one along +x.
    Path path(Vector3(0, 0, 0), Vector3(100, 0, 0));
    path.AddPoint(Vector3(100, 0, 0), Vector3(0, 0, 0));
    path.Advance(500.0f);
    EXPECT_TRUE(path.Empty());
    EXPECT_GT(path.Direction().x, 0.0f);
    EXPECT_FLOAT_EQ(path.Direction().y, 0.0f);
}

TEST(Path, AZeroLengthSegmentIsNoArrivalUntilTheDistanceGrows)
{
    // Start and end coincide, so the share of the way is distance / 0. With distance 0 that is
    // NaN, for which every ordered comparison is false, and it must not leak into the position.
    // With distance 1 it is infinite, which counts as past the end.
    Path path(Vector3(5, 5, 5), Vector3(0, 0, 0));
    path.AddPoint(Vector3(5, 5, 5), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(path.Length(), 0.0f);
    path.Advance(0.0f);
    EXPECT_FALSE(path.Empty()) << "0 / 0 is no arrival";
    EXPECT_FALSE(std::isnan(path.Pos().x));
    path.Advance(1.0f);
    EXPECT_TRUE(path.Empty());
}

TEST(Path, ClearStartsTheNextSegmentFromWhereThePathIs)
{
    Path path(Vector3(0, 0, 0), Vector3(100, 0, 0));
    path.AddPoint(Vector3(100, 0, 0), Vector3(100, 0, 0));
    path.Advance(40.0f);
    path.Clear();
    EXPECT_TRUE(path.Empty());
    // The new segment runs from (40, 0, 0) straight up to (40, 100, 0), but its starting tangent
    // is the kept direction (100, 0, 0). That is why x grows at first, although both ends have x =
    // 40.
    path.AddPoint(Vector3(40, 100, 0), Vector3(0, 100, 0));
    const PathPoint now = path.CurrentPoint();
    EXPECT_TRUE(Near(now.position, Vector3(40, 0, 0), 0.01f));
    path.Advance(1.0f);
    EXPECT_GT(path.Pos().x, 40.5f) << "the curve leaves along the old direction";
    path.SetPos(Vector3(7, 8, 9));
    EXPECT_TRUE(Near(path.Pos(), Vector3(7, 8, 9), 0.0f));
}

TEST(Path, SmoothingGivesCatmullRomTangents)
{
    Path path(Vector3(0, 0, 0), Vector3(1, 0, 0));
    path.AddPoint(Vector3(100, 0, 0), Vector3());
    path.AddPoint(Vector3(200, 100, 0), Vector3());
    path.AddPoint(Vector3(300, 100, 0), Vector3());
    // Replaces the zero directions given above. The first point gets half the chord between its
    // neighbours, ((200, 100) - (0, 0)) / 2 = (100, 50), the second ((300, 100) - (100, 0)) / 2 =
    // (100, 50), and the last its own chord (100, 0).
    path.SmoothFrom(0, false, Vector3(), Vector3());
    EXPECT_TRUE(Near(path.CurrentPoint().direction, Vector3(100, 0, 0), 1e-3f)) << "the start's tangent: the chord";
    // The points' tangents: the chord to the first, central differences, the last chord.
    path.Advance(1e6f);
    EXPECT_TRUE(Near(path.Direction(), Vector3(100, 50, 0), 1e-3f));
    // Since the surplus is dropped, each huge step goes on by exactly one point, and its tangent
    // can be read on arrival.
    path.Advance(1e6f);
    EXPECT_TRUE(Near(path.Direction(), Vector3(100, 50, 0), 1e-3f));
    path.Advance(1e6f);
    EXPECT_TRUE(Near(path.Direction(), Vector3(100, 0, 0), 1e-3f));

    // The index passed below is beyond the single queued point and is taken as the last one, so
    // the tangent is (0, 50, 0) minus the start.
    Path two(Vector3(0, 0, 0), Vector3(1, 0, 0));
    two.AddPoint(Vector3(0, 50, 0), Vector3());
    two.SmoothFrom(5, false, Vector3(), Vector3());  // the last point: its chord
    two.Advance(1e6f);
    EXPECT_TRUE(Near(two.Direction(), Vector3(0, 50, 0), 1e-4f));
}

}  // namespace
