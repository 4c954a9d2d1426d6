#pragma once

#include "core/math/FPoint.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"

// The cubic Hermite segment from p0 to p1 with tangents m0 and m1 at s in
// [0, 1], for each value type that curves interpolate.
inline float HermiteSegment(float p0, float p1, float m0, float m1, float s)
{
    return math::Hermite(p0, p1, m0, m1, s);
}

inline FPoint HermiteSegment(const FPoint& p0, const FPoint& p1, const FPoint& m0, const FPoint& m1, float s)
{
    return math::HermiteFPoint(p0, p1, m0, m1, s);
}

inline math::Vector3 HermiteSegment(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& m0,
                                    const math::Vector3& m1, float s)
{
    math::Vector3 out;
    math::HermiteVector3(out, p0, p1, m0, m1, s);
    return out;
}
