/*
 * Measures a parabola's arc length as the difference of two values of the antiderivative of
 * sqrt(slope^2 + 1).
 */
#include "widgets/Parabola.h"

#include <cmath>

namespace mathematics {

float Parabola::ArcLengthPrimitive(float x) const
{
    // At x = 0 with b = 0, u is 0 and the result is 0.
    const float u = GetSlope(x);
    const float r = std::sqrt(u * u + 1.0f);
    return (std::asinh(u) + u * r) / (4.0f * a);
}

float Parabola::ArcLength(float x1, float x2) const
{
    return std::fabs(ArcLengthPrimitive(x2) - ArcLengthPrimitive(x1));
}

}  // namespace mathematics
