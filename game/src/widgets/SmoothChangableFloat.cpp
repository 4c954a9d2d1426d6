/*
 * Moves a float from start to target by elapsed time: SetTarget sets up a glide, Update turns the
 * progress into a value, and SetValue ends the glide on the spot.
 */
#include "widgets/SmoothChangableFloat.h"

#include "core/math/Easing.h"

#include <algorithm>

SmoothChangableFloat::SmoothChangableFloat(float initial, float glideDuration, float shareA, float shareB,
                                           bool keepGliding)
    : value(initial), target(initial), start(initial), easeA(std::clamp(shareA, 0.0f, 1.0f)),
      easeB(std::clamp(shareB, 0.0f, 1.0f)), duration(std::max(glideDuration, 0.0001f)), keepRunning(keepGliding)
{
}

void SmoothChangableFloat::SetValue(float v)
{
    value = target = start = v;
    progress = 1.0f;
}

void SmoothChangableFloat::SetTarget(float t)
{
    target = t;
    // With keepRunning a retarget in mid-glide keeps the old start: halfway from 0 to 10, a new
    // target of 20 takes the value from 5 to about 10 in the next update.
    if (progress >= 1.0f || !keepRunning) {
        start = value;
        progress = 0.0f;
    }
}

void SmoothChangableFloat::Update(float dt)
{
    progress += dt / duration;
    const float e = ease(std::clamp(progress, 0.0f, 1.0f), easeA, easeB);
    if (e <= 0.0f)
        value = start;
    else if (e >= 1.0f)
        value = target;
    else
        value = start + e * (target - start);
}
