/*
 * Evaluates a piecewise cubic through keys in ascending time and fills in the slopes it reads.
 * GetValue and GetSlope settle the ends and exact key times first, then take the enclosing pair of
 * keys from KeyAtOrAfter and evaluate the cubic through Segment. Nothing here sorts the keys, so
 * the search depends on their order. Evaluation reads stored tangents, so CalculateSlopes belongs
 * after a change to unlocked keys.
 */
#include "core/curves/Curve.h"

namespace math {

namespace {

// The segment from a to b at t, with the slopes scaled to the segment's length.
struct Segment {
    Segment(float t, const Curve::Key& a, const Curve::Key& b)
    {
        // Callers pass a.time < t < b.time, so dt is positive. Keys at 0.2 and 0.6 with t = 0.3
        // give dt = 0.4 and s = 0.25.
        float dt = b.time - a.time;
        s = (t - a.time) / dt;
        e = a.tangentOut * dt;
        f = b.tangentIn * dt;
        dv = b.value - a.value;
    }

    float s, e, f, dv;
};

}  // namespace

std::size_t Curve::KeyAtOrAfter(float t) const
{
    std::size_t k = 0;
    while (k < keys.size() && keys[k].time < t)
        ++k;
    return k;
}

float Curve::Interpolate(float t, const Key& a, const Key& b)
{
    if (a.tangentOut == 0.0f && b.tangentIn == 0.0f && a.value == b.value)
        return a.value;
    Segment g(t, a, b);
    return a.value + g.s * (g.e + g.s * (g.s * (g.e + g.f - 2.0f * g.dv) + 3.0f * g.dv - 2.0f * g.e - g.f));
}

float Curve::GetValue(float t) const
{
    if (keys.empty())
        return 0.0f;
    if (keys.size() < 2 || t <= 0.0f)
        return keys.front().value;
    if (t >= 1.0f)
        return keys.back().value;
    std::size_t k = KeyAtOrAfter(t);
    // Keys that do not reach 0 or 1 hold the nearest key outside them.
    if (k == keys.size())
        return keys.back().value;
    // Past this check keys[k - 1] exists and lies before t, so the segment has a positive length.
    if (k == 0 || keys[k].time == t)
        return keys[k].value;
    return Interpolate(t, keys[k - 1], keys[k]);
}

float Curve::GetSlope(float t) const
{
    if (keys.size() < 2)
        return 0.0f;
    if (t <= 0.0f)
        return keys.front().tangentOut;
    if (t >= 1.0f)
        return keys.back().tangentIn;
    std::size_t k = KeyAtOrAfter(t);
    if (k == keys.size())
        return keys.back().tangentIn;
    if (keys[k].time == t)
        return (keys[k].tangentIn + keys[k].tangentOut) / 2.0f;
    if (k == 0)
        return keys.front().tangentOut;
    Segment g(t, keys[k - 1], keys[k]);
    // The derivative by s of the cubic in Interpolate.
    return g.e + g.s * ((6.0f * g.dv - 4.0f * g.e - 2.0f * g.f) + g.s * (3.0f * g.f + 3.0f * g.e - 6.0f * g.dv));
}

void Curve::CalculateSlopes()
{
    std::size_t n = keys.size();
    if (n < 2)
        return;
    if (!keys.front().locked)
        keys.front().tangentOut = 0.0f;
    if (!keys.back().locked)
        keys.back().tangentIn = 0.0f;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        Key& key = keys[k];
        if (key.locked)
            continue;
        // Neighbours (0, 1) and (0.5, 2) give the slope 1 / 0.5 = 2 on both sides of the key.
        float span = keys[k + 1].time - keys[k - 1].time;
        // Neighbours at the same time (broken data) give a flat key, not infinity.
        float slope = span != 0.0f ? (keys[k + 1].value - keys[k - 1].value) / span : 0.0f;
        key.tangentIn = slope;
        key.tangentOut = slope;
    }
}

}  // namespace math
