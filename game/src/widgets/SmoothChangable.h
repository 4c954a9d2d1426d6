#pragma once

#include "core/math/Easing.h"

#include <algorithm>

struct Color;
struct FPoint;
namespace math {
struct Vector3;
}

// The interpolation of each value kind a glide runs over, with e in (0, 1):
// LerpFloat, math::LerpInt (truncating toward zero), LerpFPoint,
// math::LerpVector3 and math::LerpColor.
float SmoothInterpolation(const float& start, const float& target, float e);
int SmoothInterpolation(const int& start, const int& target, float e);
FPoint SmoothInterpolation(const FPoint& start, const FPoint& target, float e);
math::Vector3 SmoothInterpolation(const math::Vector3& start, const math::Vector3& target, float e);
Color SmoothInterpolation(const Color& start, const Color& target, float e);

// A value that glides to a target over a duration along the engine's ease
// curve (the share easeA of the time accelerating, easeB decelerating). Made
// for float, int, FPoint, math::Vector3 and Color.
template <class T>
class SmoothChangable {
public:
    SmoothChangable() = default;
    // The shares are clamped to [0, 1]; durations below 0.0001 s become 0.0001 s.
    SmoothChangable(const T& initial, float glideDuration, float shareA, float shareB, bool keepGliding)
        : value(initial), target(initial), start(initial), easeA(std::clamp(shareA, 0.0f, 1.0f)),
          easeB(std::clamp(shareB, 0.0f, 1.0f)), duration(std::max(glideDuration, kShortestDuration)),
          keepRunning(keepGliding)
    {
    }

    // A new target. A glide that has ended (or any glide, without the
    // keep-running flag) starts again from the current value; otherwise the
    // running glide goes on from its old start towards the new target on its
    // old timeline.
    void SetTarget(const T& newTarget)
    {
        target = newTarget;
        if (progress >= 1.0f || !keepRunning) {
            start = value;
            progress = 0.0f;
        }
    }

    // Jumps to a value: current, start and target all become it and any
    // glide ends at once.
    void SetValue(const T& newValue)
    {
        value = target = start = newValue;
        progress = 1.0f;
    }

    void Update(float dt)
    {
        if (progress >= 1.0f)
            return;
        progress = std::min(1.0f, progress + dt / duration);
        const float e = ease(progress, easeA, easeB);
        if (e <= 0.0f)
            value = start;
        else if (e >= 1.0f)
            value = target;
        else
            value = SmoothInterpolation(start, target, e);
    }

    // The glide time from now on (durations below 0.0001 s become 0.0001 s);
    // a running glide keeps its progress.
    void SetDuration(float glideDuration) { duration = std::max(glideDuration, kShortestDuration); }

    const T& GetValue() const { return value; }
    const T& GetTarget() const { return target; }
    // A glide is under way.
    bool IsChanging() const { return progress < 1.0f; }
    // The glide's share of its time gone, 0..1 (1 at rest).
    float GetProgress() const { return progress; }
    float GetEaseA() const { return easeA; }
    float GetEaseB() const { return easeB; }
    float GetDuration() const { return duration; }

    static constexpr float kShortestDuration = 0.0001f;

private:
    T value{};
    T target{};
    T start{};
    float easeA = 0.0f;
    float easeB = 0.0f;
    float duration = kShortestDuration;  // seconds
    float progress = 1.0f;               // 1 when at rest
    bool keepRunning = false;
};
