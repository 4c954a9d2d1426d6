#pragma once

struct Color;
struct FPoint;

// Linear interpolation with t clamped to [0, 1]: a at t <= 0, b at t >= 1.
float LerpFloat(float a, float b, float t);
FPoint LerpFPoint(const FPoint& a, const FPoint& b, float t);  // per coordinate

namespace math {

// a + (b - a) * t with the fraction dropped (toward zero); t clamped to [0, 1].
int LerpInt(int a, int b, float t);
// from at t <= 0, to at t >= 1; otherwise each channel by LerpInt.
Color LerpColor(const Color& from, const Color& to, float t);

}  // namespace math
