/*
 * Moves a position along Hermite curves through a queue of points. Adding the first point measures
 * its segment, Advance adds up distance, and Interpolate turns the share travelled into position
 * and direction. On arrival the front point becomes the segment start and the next segment is
 * measured.
 */
#include "aquarium/Path.h"

#include "core/math/MathFunctions.h"

#include <iterator>

using math::Vector3;

namespace {

// A direction shorter than this gives no usable heading, so the last one is kept.
constexpr float kShortestDirection = 0.0001f;

}  // namespace

Path::Path(const Vector3& startPosition, const Vector3& startDirection)
    : position(startPosition), direction(startDirection)
{
    // Copies the start values into segmentStart, from which the first segment will run.
    Clear();
}

Path::~Path() = default;

Vector3 Path::CurvePoint(const PathPoint& a, const PathPoint& b, float t)
{
    Vector3 out;
    math::HermiteVector3(out, a.position, b.position, a.direction, b.direction, t);
    return out;
}

void Path::Advance(float distance)
{
    travelled += distance;
    if (points.empty())
        return;
    // A ratio that is not a number (0 / 0) is no arrival.
    if (travelled / segmentLength >= 1.0f) {
        // With a segment of length 10 and 9 travelled, Advance(3) gives 1.2: the path lands on the
        // point and the extra 2 are lost.
        segmentStart = points.front();
        position = segmentStart.position;
        previousDirection = direction;
        direction = segmentStart.direction;
        if (direction.Length() < kShortestDirection)
            direction = previousDirection;
        points.pop_front();
        if (points.empty()) {
            travelled = 0.0f;
            segmentLength = 0.0f;
        } else {
            StartSegment();
        }
    }
    if (!points.empty())
        Interpolate();
}

void Path::AddPointRecord(const PathPoint& point)
{
    // Later points only wait in the queue; their segments are measured when they become the front.
    points.push_back(point);
    if (points.size() == 1)
        StartSegment();
}

void Path::AddPointWithValues(const Vector3& pointPosition, const Vector3& pointDirection, std::int32_t v0,
                              std::int32_t v1, std::int32_t v2, std::int32_t v3)
{
    AddPointRecord(PathPoint{pointPosition, pointDirection, {v0, v1, v2, v3}});
}

void Path::AddPoint(const Vector3& pointPosition, const Vector3& pointDirection)
{
    AddPointRecord(PathPoint{pointPosition, pointDirection, {}});
}

void Path::Clear()
{
    segmentStart.position = position;
    segmentStart.direction = direction;
    points.clear();
}

Vector3 Path::Pos() const
{
    return position;
}

Vector3 Path::LastPoint() const
{
    return points.empty() ? position : points.back().position;
}

Vector3 Path::Direction() const
{
    return direction;
}

void Path::SetPos(const Vector3& value)
{
    position = value;
    segmentStart.position = value;
}

void Path::SetDirection(const Vector3& value)
{
    direction = value;
    segmentStart.direction = value;
    previousDirection = value;
}

PathPoint Path::CurrentPoint() const
{
    return PathPoint{Pos(), Direction(), {}};
}

bool Path::Empty() const
{
    return points.empty();
}

int Path::PointCount() const
{
    return static_cast<int>(points.size()) + 1;
}

void Path::SmoothFrom(int index, bool useOuterPoints, Vector3 before, Vector3 after)
{
    const int n = PointCount();
    // For the last point there is no following neighbour, so its tangent is the chord from the
    // point before it, which is segmentStart when only one point is queued.
    const int i = math::ClampInt(0, n - 1, index);
    if (i == n - 1) {
        if (n == 2)
            points.back().direction = points.back().position - segmentStart.position;
        else if (n > 2)
            points.back().direction = points.back().position - std::prev(points.end(), 2)->position;
        return;
    }
    // The segment start joins the list for a while so that index 0 means it and all neighbours are
    // reached alike. It must be taken out again below, or the path would head for its own start.
    points.push_front(segmentStart);
    auto a = points.begin();
    for (int k = 0; k < i; ++k)
        ++a;
    auto b = std::next(a);
    auto last = std::prev(points.end());
    auto beforeLast = std::prev(last);
    if (useOuterPoints) {
        a->direction = (b->position - before) * 0.5f;
        last->direction = (after - beforeLast->position) * 0.5f;
    } else {
        a->direction = b->position - a->position;
        last->direction = last->position - beforeLast->position;
    }
    // An inner tangent is half the chord between its neighbours: with neighbours at x 0 and 6 it
    // is 3 in x.
    for (auto k = b; k != last; ++k)
        k->direction = (std::next(k)->position - std::prev(k)->position) * 0.5f;
    segmentStart = points.front();
    points.pop_front();
    // The index was below n - 1, so at least one point is still queued, as Interpolate requires.
    Interpolate();
}

float Path::Length() const
{
    return segmentLength;
}

void Path::StartSegment()
{
    travelled = 0.0f;
    segmentLength = ArcLength(0.0f, 1.0f, 1.0f, segmentStart, points.front());
}

float Path::ArcLength(float t0, float t1, float tolerance, const PathPoint& a, const PathPoint& b) const
{
    // The tolerance halves at each level; this floor keeps it from shrinking to nothing, and the
    // span limit below bounds the depth.
    if (tolerance < 0.001f)
        tolerance = 0.001f;
    const float m = (t0 + t1) / 2.0f;
    const Vector3 p0 = CurvePoint(a, b, t0), pm = CurvePoint(a, b, m), p1 = CurvePoint(a, b, t1);
    const float sum = p0.Distance(pm) + pm.Distance(p1);
    // The two half chords are compared with the direct one: 5.4 + 5.4 against 10 differs by 0.8,
    // within a tolerance of 1, so 10.8 is returned without splitting.
    if (t1 - t0 < 0.001f || math::Abs(p0.Distance(p1) - sum) < tolerance)
        return sum;
    return ArcLength(t0, m, tolerance / 2.0f, a, b) + ArcLength(m, t1, tolerance / 2.0f, a, b);
}

void Path::Interpolate()
{
    const Vector3 kept = direction;
    previousDirection = direction;
    // The share of arc length serves directly as the curve parameter, so equal distances need not
    // give equal steps on a bent segment.
    const float s = math::Clamp(0.0f, 1.0f, travelled / segmentLength);
    const PathPoint& front = points.front();
    position = CurvePoint(segmentStart, front, s);
    // The derivative is not normalised, so Direction also carries a length; a vanishing one is
    // replaced by the previous heading.
    math::HermiteDerivativeVector3(direction, segmentStart.position, front.position, segmentStart.direction,
                                   front.direction, s);
    if (direction.Length() < kShortestDirection)
        direction = kept;
}
