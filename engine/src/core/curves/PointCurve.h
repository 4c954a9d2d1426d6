#pragma once

#include "core/math/FPoint.h"

#include <vector>

namespace math {

// A smooth path through 2D points, open or closed, parametrised by relative
// chord length (particle emitter paths). Fill keys (points and corner flags)
// and closed, then call Recalculate before evaluating.
class PointCurve {
public:
    struct Key {
        float t = 0.0f;  // set by Recalculate: 0 at the first key, rising towards 1
        FPoint point;
        FPoint tangentIn;   // set by Recalculate
        FPoint tangentOut;
        // Corner flags make the tangent on that side one-sided; with neither the
        // key is smooth, with both it is a corner with independent tangents.
        bool cornerIn = false;
        bool cornerOut = false;
    };

    // Sets every key's t and tangents and the length; returns the number of keys.
    int Recalculate();
    // The point at t in [0, 1]; a closed path is back at its first point at 1.
    FPoint GetPoint(float t) const;
    // The derivative with respect to the segment's own parameter.
    FPoint GetDirection(float t) const;

    // A key's tangents computed from its neighbours.
    FPoint TangentIn(int k) const;
    FPoint TangentOut(int k) const;
    // Neighbour indexes; they wrap round on a closed path and stop at the ends
    // of an open one. With fewer than two keys, k itself.
    int Prev(int k) const;
    int Next(int k) const;

    // Total chord length (plus 0.01 per segment), as of the last Recalculate.
    float GetLength() const { return length; }

    std::vector<Key> keys;
    bool closed = false;

private:
    struct Segment {
        int a;     // first key
        float s;   // local parameter
        FPoint d;  // from key a to the next one
        FPoint m0, m1;
    };

    // Parameter difference from one key to another, across the closing seam
    // when negative.
    float Delta(int from, int to) const;
    FPoint Difference(int from, int to) const;
    // False when the segment has no length (keys not recalculated).
    bool FindSegment(float t, Segment& segment) const;

    float length = 0.0f;
};

}  // namespace math
