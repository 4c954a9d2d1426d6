#pragma once

namespace mathematics {

// The curve y = a x^2 + b x + c with its slope and exact arc length.
// a must not be 0 (the arc length divides by it).
struct Parabola {
    float a = 0.0f, b = 0.0f, c = 0.0f;

    Parabola(float a_, float b_, float c_) : a(a_), b(b_), c(c_) {}

    float GetValue(float x) const { return (a * x + b) * x + c; }
    float GetSlope(float x) const { return 2.0f * a * x + b; }
    // With u = 2 a x + b and r = sqrt(u^2 + 1): (asinh(u) + u r) / (4 a),
    // asinh(u) being ln(u + r) in a form that stays exact for large
    // negative u.
    float ArcLengthPrimitive(float x) const;
    // The length of the curve between the two x values, in either order.
    float ArcLength(float x1, float x2) const;
};

}  // namespace mathematics
