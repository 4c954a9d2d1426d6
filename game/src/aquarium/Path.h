#pragma once

#include "aquarium/PathPoint.h"

#include <cstdint>
#include <list>

// A queue of target points joined by cubic Hermite segments, advanced by a
// distance. The segment runs from segmentStart (the last point reached) to
// the front point; the path keeps its position and direction on it. A path
// is idle when nothing is queued.
class Path {
public:
    // Empty queue at the position, facing the direction.
    Path(const math::Vector3& position, const math::Vector3& direction);
    virtual ~Path();

    // Moves the distance along the current segment. Reaching the front point
    // stops exactly on it (the surplus is dropped) and starts the next
    // segment; with nothing queued the position does not move.
    virtual void Advance(float distance);
    // Appends the point; the first point queued starts its segment at once.
    virtual void AddPointRecord(const PathPoint& point);
    virtual void AddPointWithValues(const math::Vector3& position, const math::Vector3& direction, std::int32_t v0,
                                    std::int32_t v1, std::int32_t v2, std::int32_t v3);
    virtual void AddPoint(const math::Vector3& position, const math::Vector3& direction);
    // Drops every queued point; the next segment starts from the current
    // position and direction.
    virtual void Clear();
    virtual math::Vector3 Pos() const;
    // The last queued point's position; the current position when nothing is queued.
    virtual math::Vector3 LastPoint() const;
    virtual math::Vector3 Direction() const;
    virtual void SetPos(const math::Vector3& value);
    virtual void SetDirection(const math::Vector3& value);
    // Pos and Direction with zero values.
    virtual PathPoint CurrentPoint() const;
    virtual bool Empty() const;
    // The last point reached, where the current segment starts.
    const PathPoint& GetSegmentStart() const { return segmentStart; }
    // Queued points + 1 (the segment start).
    virtual int PointCount() const;
    // Recomputes the tangents from point index on (0 is the segment start) so
    // that the points form a Catmull-Rom-like curve; with useOuterPoints the
    // first and last tangents come from the points before and after.
    virtual void SmoothFrom(int index, bool useOuterPoints, math::Vector3 before, math::Vector3 after);
    // Arc length of the current segment.
    virtual float Length() const;
    // Measures the segment to the front point and restarts the distance on it.
    virtual void StartSegment();
    // Arc length of the curve from a to b between t0 and t1, by halving
    // until the chords agree within the tolerance.
    virtual float ArcLength(float t0, float t1, float tolerance, const PathPoint& a, const PathPoint& b) const;
    // Position and direction at the distance travelled on the segment.
    virtual void Interpolate();

protected:
    static math::Vector3 CurvePoint(const PathPoint& a, const PathPoint& b, float t);

    math::Vector3 position;
    math::Vector3 direction;
    math::Vector3 previousDirection;
    std::list<PathPoint> points;
    PathPoint segmentStart;
    float segmentLength = 0.0f;
    float travelled = 0.0f;
};
