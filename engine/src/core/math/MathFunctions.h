#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Small numeric helpers shared by every subsystem. Floats are 32-bit and
// angles are radians throughout.
namespace math {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Halves go away from zero: 2.5 -> 3, -2.5 -> -3.
inline int Round(float x)
{
    return x >= 0.0f ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f);
}

inline int FloorToInt(float x) { return static_cast<int>(std::floor(x)); }
inline float Floor(float x) { return std::floor(x); }

inline float Abs(float x) { return std::fabs(x); }
inline int AbsInt(int n) { return n < 0 ? -n : n; }

inline float Sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }
inline int SignInt(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

// Bounds first, value last.
inline float Clamp(float min, float max, float value)
{
    if (value < min)
        return min;
    return value < max ? value : max;
}

inline int ClampInt(int min, int max, int value)
{
    if (value < min)
        return min;
    return value < max ? value : max;
}

// True when b lies in [a - eps, a + eps], both ends included.
inline bool IsNearlyEqual(float a, float b, float eps)
{
    return a - eps <= b && b <= a + eps;
}

inline bool IsNaN(float x) { return x != x; }

inline float Reciprocal(float x) { return 1.0f / x; }

inline float Sin(float a) { return std::sin(a); }
inline float Cos(float a) { return std::cos(a); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Sqrt(float x) { return std::sqrt(x); }
inline float SquareRoot(float x) { return std::sqrt(x); }
inline float InvSqrt(float x) { return 1.0f / std::sqrt(x); }

// Smallest power of two >= n; 0 gives 1. Values above 2^31 wrap to 0.
inline uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 1;
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

inline float Infinity() { return std::numeric_limits<float>::infinity(); }

// Cubic Hermite curve through p0 (t = 0) and p1 (t = 1) with tangents m0, m1.
inline float Hermite(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
}

inline float HermiteDerivative(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    return (6 * t2 - 6 * t) * p0 + (3 * t2 - 4 * t + 1) * m0 + (6 * t - 6 * t2) * p1 + (3 * t2 - 2 * t) * m1;
}

}  // namespace math
