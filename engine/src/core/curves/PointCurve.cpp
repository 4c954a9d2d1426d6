/*
 * Turns a list of 2D points into a smooth path by giving each key a parameter from the chord
 * lengths and tangents from its neighbours. Recalculate does this in advance; GetPoint and
 * GetDirection then locate a segment with FindSegment and evaluate a cubic on it. The closed flag
 * acts through Prev and Next, which decide whether a closing segment exists, so changing it calls
 * for another Recalculate.
 */
#include "core/curves/PointCurve.h"

namespace math {

int PointCurve::Prev(int k) const
{
    int n = static_cast<int>(keys.size());
    if (n < 2)
        return k;
    if (k == 0)
        return closed ? n - 1 : 0;
    return k - 1;
}

int PointCurve::Next(int k) const
{
    int n = static_cast<int>(keys.size());
    if (n < 2)
        return k;
    if (k == n - 1)
        return closed ? 0 : n - 1;
    return k + 1;
}

float PointCurve::Delta(int from, int to) const
{
    // On a closed path the last key at t = 0.8 and the first at 0 give -0.8, which becomes the
    // closing segment's length 0.2.
    float delta = keys[to].t - keys[from].t;
    return delta < 0.0f ? delta + 1.0f : delta;
}

FPoint PointCurve::Difference(int from, int to) const
{
    float delta = Delta(from, to);
    // Happens when Prev or Next stops at the end of an open path and returns the key itself.
    if (delta == 0.0f)
        return FPoint();
    return (keys[to].point - keys[from].point) / delta;
}

FPoint PointCurve::TangentIn(int k) const
{
    const Key& key = keys[k];
    // With only cornerOut set, both sides share the outgoing one-sided tangent. TangentOut has the
    // mirrored test, and the two conditions exclude each other, so the calls cannot go round in
    // circles.
    if (!key.cornerIn && key.cornerOut)
        return TangentOut(k);
    return Difference(Prev(k), key.cornerIn ? k : Next(k));
}

FPoint PointCurve::TangentOut(int k) const
{
    const Key& key = keys[k];
    if (!key.cornerOut && key.cornerIn)
        return TangentIn(k);
    return Difference(key.cornerOut ? k : Prev(k), Next(k));
}

int PointCurve::Recalculate()
{
    int n = static_cast<int>(keys.size());
    if (n < 2)
        return n;
    // The 0.01 per segment keeps coincident points from sharing a parameter.
    float total = 0.0f;
    keys[0].t = 0.0f;
    for (int k = 1; k < n; ++k) {
        total += keys[k].point.Distance(keys[k - 1].point) + 0.01f;
        keys[k].t = total;
    }
    if (closed)
        total += keys[n - 1].point.Distance(keys[0].point) + 0.01f;
    for (int k = 1; k < n; ++k)
        keys[k].t /= total;
    length = total;
    // Tangents divide by parameter differences, so every t must be final before this loop.
    for (int k = 0; k < n; ++k) {
        keys[k].tangentIn = TangentIn(k);
        keys[k].tangentOut = TangentOut(k);
    }
    return n;
}

bool PointCurve::FindSegment(float t, Segment& segment) const
{
    int n = static_cast<int>(keys.size());
    int i = 1;
    while (i < n && t > keys[i].t)
        ++i;
    // On a closed path a t beyond the last key leaves i at n, so a is the last key and Next gives
    // the first.
    int a = i - 1;
    int b = Next(a);
    // Set before the length check because GetPoint reads it even when this returns false.
    segment.a = a;
    float delta = Delta(a, b);
    if (delta == 0.0f)
        return false;
    segment.s = (t - keys[a].t) / delta;
    segment.d = keys[b].point - keys[a].point;
    // Stored tangents are per unit of t; the cubic needs them per unit of s.
    segment.m0 = keys[a].tangentOut * delta;
    segment.m1 = keys[b].tangentIn * delta;
    return true;
}

FPoint PointCurve::GetPoint(float t) const
{
    if (keys.empty())
        return FPoint();
    if (keys.size() < 2 || t <= 0.0f)
        return keys.front().point;
    if (t >= 1.0f)
        return closed ? keys.front().point : keys.back().point;
    Segment g;
    if (!FindSegment(t, g))
        return keys[g.a].point;
    float s = g.s;
    return keys[g.a].point + s * (g.m0 + s * (3.0f * g.d - 2.0f * g.m0 - g.m1 + s * (g.m0 + g.m1 - 2.0f * g.d)));
}

FPoint PointCurve::GetDirection(float t) const
{
    if (keys.size() < 2)
        return FPoint();
    if (t <= 0.0f)
        return TangentOut(0);
    if (t >= 1.0f)
        return TangentIn(closed ? 0 : static_cast<int>(keys.size()) - 1);
    Segment g;
    if (!FindSegment(t, g))
        return FPoint();
    float s = g.s;
    return g.m0 + s * ((6.0f * g.d - 4.0f * g.m0 - 2.0f * g.m1) + s * (3.0f * g.m0 + 3.0f * g.m1 - 6.0f * g.d));
}

}  // namespace math
