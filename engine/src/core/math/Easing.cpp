/*
 * Turns linear progress into eased progress with functions that depend on their arguments alone.
 * Curves that need only t sit in one constant table, which FindEasing searches by key; the bounce,
 * elastic and ease curves take further parameters and are called directly. The in-out forms
 * stretch t to 2t and join two half-height pieces at the middle, while the "oi" forms are put
 * together from an existing out and in pair.
 */
#include "core/math/Easing.h"

#include "core/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace math {

namespace {

constexpr float kHalfPi = 1.5707964f;

float Pow2(float x) { return std::pow(2.0f, x); }

float Linear(float t) { return t; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return -t * (t - 2.0f); }
float InOutQuad(float t)
{
    float a = 2.0f * t;
    if (a < 1.0f)
        return a * a / 2.0f;
    // b runs from 0 to 1 over the second half: t = 0.75 gives b = 0.5 and -(0.5 * -1.5 - 1) / 2 =
    // 0.875.
    float b = a - 1.0f;
    return -(b * (b - 2.0f) - 1.0f) / 2.0f;
}

float InCubic(float t) { return t * t * t; }
float OutCubic(float t)
{
    float b = t - 1.0f;
    return b * b * b + 1.0f;
}
float InOutCubic(float t)
{
    float a = 2.0f * t;
    if (a < 1.0f)
        return a * a * a / 2.0f;
    // b runs from -1 to 0, so its cube only takes away from the 2: t = 0.75 gives (-0.125 + 2) / 2
    // = 0.9375.
    float b = a - 2.0f;
    return (b * b * b + 2.0f) / 2.0f;
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t)
{
    float b = t - 1.0f;
    return -(b * b * b * b - 1.0f);
}
float InOutQuart(float t)
{
    float a = 2.0f * t;
    if (a < 1.0f)
        return a * a * a * a / 2.0f;
    float b = a - 2.0f;
    // An even power loses the sign of b, hence the negation that the cubic and quintic forms do
    // without.
    return -(b * b * b * b - 2.0f) / 2.0f;
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t)
{
    float b = t - 1.0f;
    return b * b * b * b * b + 1.0f;
}
float InOutQuint(float t)
{
    float a = 2.0f * t;
    if (a < 1.0f)
        return a * a * a * a * a / 2.0f;
    float b = a - 2.0f;
    return (b * b * b * b * b + 2.0f) / 2.0f;
}

float InSine(float t) { return t == 1.0f ? 1.0f : 1.0f - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }

// The exponential keys are offset by 0.001 so that their pieces meet; the
// ends are exact through the special cases.
float InExpo(float t)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    return Pow2(10.0f * (t - 1.0f)) - 0.001f;
}
float OutExpo(float t) { return t == 1.0f ? 1.0f : (1.0f - Pow2(-10.0f * t)) * 1.001f; }
float InOutExpo(float t)
{
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    float a = 2.0f * t;
    if (a < 1.0f)
        return Pow2(10.0f * (a - 1.0f)) / 2.0f - 0.0005f;
    return (2.0f - Pow2(-10.0f * (a - 1.0f))) * 0.50025f;
}

// t must stay within [-1, 1]; beyond that the root's argument is negative and the result is NaN.
float InCirc(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float OutCirc(float t)
{
    float b = t - 1.0f;
    return std::sqrt(1.0f - b * b);
}
float InOutCirc(float t)
{
    float a = 2.0f * t;
    if (a < 1.0f)
        return -(std::sqrt(1.0f - a * a) - 1.0f) / 2.0f;
    float b = a - 2.0f;
    return (std::sqrt(1.0f - b * b) + 1.0f) / 2.0f;
}

// The "oi" keys: the out curve over the first half, the in curve over the second.
template <EasingFunction out, EasingFunction in>
float OutIn(float t)
{
    // With the quad pair, t = 0.25 gives OutQuad(0.5) / 2 = 0.375 and t = 0.75 gives InQuad(0.5) /
    // 2 + 0.5 = 0.625. The halves meet at 0.5 because out ends at 1 and in starts at 0.
    if (t < 0.5f)
        return out(2.0f * t) / 2.0f;
    return in(2.0f * t - 1.0f) / 2.0f + 0.5f;
}

float SCurve(float t) { return (std::sin(kTwoPi * t - kHalfPi) + 1.0f) / 2.0f; }
// Starts at 0.5, peaks at 1 for t = 0.25, falls to 0 at t = 0.75 and returns to 0.5.
float CCurve(float t) { return (std::cos(kTwoPi * t - kHalfPi) + 1.0f) / 2.0f; }

float BlendSineStep(float t, float weight) { return SineStep(t) * weight + t * (1.0f - weight); }
// The weight is 1 up to t = 0.15 and 0 from t = 0.65, so the curve starts as the sine step and
// ends as the straight line.
float ICurve(float t) { return BlendSineStep(t, CurveBlendWeight(t)); }
// Mirrored weight: the straight line up to t = 0.35, the full sine step from t = 0.85.
float OCurve(float t) { return BlendSineStep(t, CurveBlendWeight(1.0f - t)); }

}  // namespace

const std::vector<EasingEntry>& Easings()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const std::vector<EasingEntry> table = {
        {"linear", Linear},
        {"iquad", InQuad},
        {"oquad", OutQuad},
        {"ioquad", InOutQuad},
        {"oiquad", OutIn<OutQuad, InQuad>},
        {"icubic", InCubic},
        {"ocubic", OutCubic},
        {"iocubic", InOutCubic},
        {"oicubic", OutIn<OutCubic, InCubic>},
        {"iquart", InQuart},
        {"oquart", OutQuart},
        {"ioquart", InOutQuart},
        {"oiquart", OutIn<OutQuart, InQuart>},
        {"iquint", InQuint},
        {"oquint", OutQuint},
        {"ioquint", InOutQuint},
        {"oiquint", OutIn<OutQuint, InQuint>},
        {"isine", InSine},
        {"osine", OutSine},
        {"iosine", InOutSine},
        {"oisine", OutIn<OutSine, InSine>},
        {"iexpo", InExpo},
        {"oexpo", OutExpo},
        {"ioexpo", InOutExpo},
        {"oiexpo", OutIn<OutExpo, InExpo>},
        {"icirc", InCirc},
        {"ocirc", OutCirc},
        {"iocirc", InOutCirc},
        {"oicirc", OutIn<OutCirc, InCirc>},
        {"scurve", SCurve},
        {"ccurve", CCurve},
        {"icurve", ICurve},
        {"ocurve", OCurve},
    };
    return table;
}

EasingFunction FindEasing(const std::string& key)
{
    for (const EasingEntry& entry : Easings()) {
        if (key == entry.key)
            return entry.function;
    }
    return nullptr;
}

float SineStep(float t) { return std::sin(kPi * t - kHalfPi) / 2.0f + 0.5f; }

float CurveBlendWeight(float t) { return std::clamp(1.3f - 2.0f * t, 0.0f, 1.0f); }

float BounceCurve(float t, float end, float amplitude)
{
    if (t == 1.0f)
        return end;
    // The first fall ignores amplitude and arrives at end when t = 4/11, since 7.5625 is (11/4)
    // squared.
    if (t < 0.36363637f)  // 4/11
        return end * 7.5625f * t * t;
    // Each later bounce is a parabola whose top touches end.
    auto bounce = [&](float centre, float top) {
        // At the centre g is 0 and the value lies amplitude * (1 - top) below end, 0.25 for the
        // first bounce at amplitude 1. The drop is not scaled by end.
        float g = t - centre;
        return end - amplitude * (1.0f - (7.5625f * g * g + top));
    };
    if (t < 0.72727275f)  // 8/11
        return bounce(0.54545456f, 0.75f);
    if (t < 0.90909094f)  // 10/11
        return bounce(0.8181818f, 0.9375f);
    return bounce(0.95454544f, 0.984375f);
}

float BounceOut(float t, float amplitude) { return BounceCurve(t, 1.0f, amplitude); }

// BounceOut mirrored in both time and value, so the small bounces come first.
float BounceIn(float t, float amplitude) { return 1.0f - BounceCurve(1.0f - t, 1.0f, amplitude); }

float BounceInOut(float t, float amplitude)
{
    if (t < 0.5f)
        return BounceIn(2.0f * t, amplitude) / 2.0f;
    if (t == 1.0f)
        return 1.0f;
    return BounceOut(2.0f * t - 1.0f, amplitude) / 2.0f + 0.5f;
}

float ElasticInOut(float t, float amplitude, float period)
{
    if (t == 0.0f)
        return 0.0f;
    float d = 2.0f * t;
    if (d == 2.0f)
        return 1.0f;
    // s shifts the sine so that amplitude * sin(h) is -1 at g = 0; both halves then give 0.5 there
    // and join. Amplitudes below 1 would put 1 / amplitude outside the domain of asin, so they use
    // the quarter period that amplitude 1 gives. period must not be 0.
    float s;
    if (amplitude < 1.0f) {
        s = period / 4.0f;
        amplitude = 1.0f;
    } else {
        s = std::asin(1.0f / amplitude) * period / kTwoPi;
    }
    float g = d - 1.0f;
    float h = (g - s) * kTwoPi / period;
    if (d < 1.0f)
        return -0.5f * amplitude * Pow2(10.0f * g) * std::sin(h);
    return amplitude * Pow2(-10.0f * g) * std::sin(h) * 0.5f + 1.0f;
}

int RoundUpPowerOfTwo(int n)
{
    constexpr int kLargest = 1 << 30;  // doubling further would overflow
    int value = 1;
    while (value < n && value < kLargest)
        value *= 2;
    return value;
}

}  // namespace math

float ease(float t, float a, float b)
{
    float shares = a + b;
    if (shares == 0.0f)
        return t;
    if (shares > 1.0f) {
        // Scaling keeps the ratio of the shares: a = b = 1 become 0.5 each, which leaves no
        // stretch of constant speed.
        a /= shares;
        b /= shares;
    }
    // The top speed is 2k, which makes the whole distance 1. With a = b = 0.25, k is 2/3; the
    // first two pieces both give 1/6 at t = 0.25, and t = 0.5 gives 0.5.
    float k = 1.0f / (2.0f - a - b);
    // A zero share has no curved piece: t outside [0, 1] then continues the
    // straight line instead of dividing by the zero share.
    if (t < a && a > 0.0f)
        return k * t * t / a;
    if (t <= 1.0f - b || b <= 0.0f)
        return k * (2.0f * t - a);
    // The deceleration is the acceleration piece run backwards from the end, with u as the time
    // left.
    float u = 1.0f - t;
    return 1.0f - (k / b) * u * u;
}
