#pragma once

#include "core/math/Easing.h"

// A value that glides to a target over a duration along the engine's ease
// curve (easeA of the time accelerating, easeB decelerating). T needs +, -
// and scaling by a float (float, math::Vector3, FPoint).
template <class T>
class SmoothChangable {
public:
    SmoothChangable() = default;
    SmoothChangable(const T& startValue, float glideDuration, float shareA, float shareB, bool keepGliding)
        : value(startValue), target(startValue), start(startValue), easeA(shareA), easeB(shareB),
          duration(glideDuration), keepRunning(keepGliding)
    {
    }

    // A new target. A glide that has ended (or any glide, without the
    // keep-running flag) starts again from the current value; otherwise the
    // running glide goes on from its old start towards the new target.
    void SetTarget(const T& newTarget)
    {
        target = newTarget;
        if (progress >= 1.0f || !keepRunning) {
            start = value;
            progress = 0.0f;
        }
    }

    void Update(float dt)
    {
        if (progress >= 1.0f)
            return;
        progress = duration > 0.0f ? progress + dt / duration : 1.0f;
        if (progress > 1.0f)
            progress = 1.0f;
        float e = ease(progress, easeA, easeB);
        if (e <= 0.0f)
            value = start;
        else if (e >= 1.0f)
            value = target;
        else
            value = start + (target - start) * e;
    }

    T value{};
    T target{};
    T start{};
    float easeA = 0.0f;
    float easeB = 0.0f;
    float duration = 0.0f;  // seconds
    float progress = 1.0f;  // 1 when at rest
    bool keepRunning = false;
};
