/*
 * Blends numbers, points and colours linearly, the compound types going through the scalar
 * functions. The early returns give back the exact end values, with no rounding from the formula.
 */
#include "core/math/Interpolation.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"

float LerpFloat(float a, float b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return a + t * (b - a);
}

FPoint LerpFPoint(const FPoint& a, const FPoint& b, float t)
{
    return FPoint(LerpFloat(a.x, b.x, t), LerpFloat(a.y, b.y, t));
}

namespace math {

int LerpInt(int a, int b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    // The step is truncated, not the sum, so results lean towards a: halfway from 10 to 13 is 11,
    // but from 13 to 10 it is 12.
    return a + static_cast<int>(static_cast<float>(b - a) * t);
}

Color LerpColor(const Color& from, const Color& to, float t)
{
    if (t <= 0.0f)
        return from;
    if (t >= 1.0f)
        return to;
    auto channel = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(LerpInt(a, b, t)); };
    return Color::FromRGBA(channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
                           channel(from.alpha, to.alpha));
}

}  // namespace math
