#pragma once

#include "core/math/IPoint.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"

namespace rapidxml {
template <class Ch> class xml_node;
}

// A float point.
struct FPoint {
    float x = 0.0f;
    float y = 0.0f;

    FPoint() = default;
    FPoint(float x_, float y_) : x(x_), y(y_) {}
    FPoint(const IPoint& p) : x(float(p.x)), y(float(p.y)) {}
    // Attributes "x" and "y" read as "%f"; a missing one (or a null node)
    // leaves 0, text that is no number gives 0.
    explicit FPoint(const rapidxml::xml_node<char>* node);

    FPoint operator+(const FPoint& o) const { return FPoint(x + o.x, y + o.y); }
    FPoint operator-(const FPoint& o) const { return FPoint(x - o.x, y - o.y); }
    FPoint operator*(float s) const { return FPoint(x * s, y * s); }
    FPoint operator/(float s) const { return *this * (1.0f / s); }

    void GetXY(float& outX, float& outY) const { outX = x; outY = y; }
    // Both coordinates by math::Round (halves away from zero).
    IPoint ToIPoint() const { return IPoint(math::Round(x), math::Round(y)); }
    math::Vector3 ToVector3() const { return math::Vector3(x, y, 0.0f); }

    float Length() const { return math::Sqrt(x * x + y * y); }
    float Distance(const FPoint& o) const { return (*this - o).Length(); }
    // No guard for the zero point.
    FPoint Normalized() const { return *this * math::InvSqrt(x * x + y * y); }
    // Turned about the origin by the angle in radians.
    FPoint Rotated(float angle) const
    {
        float c = math::Cos(angle), s = math::Sin(angle);
        return FPoint(x * c - y * s, x * s + y * c);
    }
    // Radians in [-pi, pi].
    float GetAngle() const { return math::Atan2(y, x); }
    // The other point's angle minus this one's, in [0, 2pi).
    float AngleTo(const FPoint& other) const;
    // Whether x or y is not this point's coordinate; a coordinate that is not
    // a number always differs.
    bool Differs(float otherX, float otherY) const { return !(otherX == x) || !(otherY == y); }
};

inline FPoint operator*(float s, const FPoint& p) { return p * s; }

namespace math {

// Hermite applied to x and y separately.
inline FPoint HermiteFPoint(const FPoint& p0, const FPoint& p1, const FPoint& m0, const FPoint& m1, float t)
{
    return FPoint(Hermite(p0.x, p1.x, m0.x, m1.x, t), Hermite(p0.y, p1.y, m0.y, m1.y, t));
}

}  // namespace math
