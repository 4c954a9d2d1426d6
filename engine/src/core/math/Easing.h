#pragma once

#include <string>
#include <vector>

// Easing curves: each maps a linear progress t in [0, 1] to an eased
// progress. All are pure float functions.

namespace math {

using EasingFunction = float (*)(float t);

struct EasingEntry {
    const char* key;  // the name tweens select the curve by, e.g. "ioquad"
    EasingFunction function;
};

// Every keyed easing, in a fixed order. Each gives 0 at t = 0 and 1 at t = 1,
// except "scurve" (0 at both ends) and "ccurve" (0.5 at both ends).
const std::vector<EasingEntry>& Easings();

// The easing of that key (case-sensitive), or null when there is none.
EasingFunction FindEasing(const std::string& key);

// sin(pi t - pi/2) / 2 + 0.5: 0 at 0, 1 at 1, flat at both ends.
float SineStep(float t);
// 1.3 - 2t clamped to [0, 1].
float CurveBlendWeight(float t);

// A bouncing arrival at end; amplitude scales the depth of the drops between
// the bounces (1 reaches back to 0.75 of end on the first bounce).
float BounceCurve(float t, float end, float amplitude);
float BounceOut(float t, float amplitude);
float BounceIn(float t, float amplitude);
float BounceInOut(float t, float amplitude);
// Elastic in-and-out; amplitudes below 1 are taken as 1; period in units of t.
float ElasticInOut(float t, float amplitude, float period);

// Smallest power of two >= n, found by doubling from 1 (texture surface
// sizes); 1 for n <= 1, at most 2^30.
int RoundUpPowerOfTwo(int n);

}  // namespace math

// Uniform acceleration over the share a of the time, constant speed, then
// uniform deceleration over the share b; shares summing above 1 are scaled
// down to sum 1. Reaches 1 at t = 1 with a continuous slope.
float ease(float t, float a, float b);
