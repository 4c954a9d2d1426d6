#pragma once

#include <cstdint>
#include <list>

// One queued change of a velocity.
struct VelocityChange {
    enum Method : std::int32_t {
        CHANGING_METHOD_NONE = 0,              // the value is held for the duration
        CHANGING_METHOD_EASE = 1,              // eased to the target over the duration
        CHANGING_METHOD_STOPPING_FUNCTION = 2  // falls to 0 while covering stopDistance
    };

    float duration = 0.0f;  // seconds
    float startValue = 0.0f;
    float targetValue = 0.0f;
    std::int32_t method = CHANGING_METHOD_NONE;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float stopDistance = 0.0f;
    float stopFactor = 0.0f;
};

// A speed (units per second) with a queue of timed changes; the front change
// is the active one. Each update reports the distance covered, which the
// owner feeds to its path.
class Velocity {
public:
    Velocity(float value, float minValue, float maxValue);

    float Get() const { return value; }
    // Cancels every change, then takes the value.
    void Set(float newValue);
    // Cancels every change; the value stays.
    void Clear();
    bool Empty() const { return changeQueue.empty(); }
    void Push_CHANGING_METHOD_EASE(float target, float duration, float easeIn, float easeOut);
    void Push_CHANGING_METHOD_NONE(float duration);
    // The speed falls quadratically to 0 while covering the distance; a
    // distance of 0 (or less) stops at once at the lower bound.
    void Push_CHANGING_METHOD_STOPPING_FUNCTION(float distance);
    // The distance covered during dt (the trapezoid of the speeds at its ends).
    float Update(float dt);

private:
    void Push(const VelocityChange& change);
    void StartChange(VelocityChange& change);

    float maxValue;
    float minValue;
    float value;
    float previousValue;
    float elapsed = 0.0f;
    std::int32_t activeMethod = VelocityChange::CHANGING_METHOD_NONE;
    std::list<VelocityChange> changeQueue;
};
