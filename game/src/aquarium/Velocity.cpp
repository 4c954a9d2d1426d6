/*
 * Keeps a speed and plays queued changes on it one after another. A pushed change starts at once
 * if the queue is empty, otherwise when the one before it ends. Update advances the front change,
 * removes it once its duration is over, starts the next and returns the distance covered. The
 * bounds limit only the stopping change, not eased or directly set speeds.
 */
#include "aquarium/Velocity.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"

Velocity::Velocity(float initial, float lower, float upper)
    : maxValue(upper), minValue(lower), value(initial), previousValue(initial)
{
}

void Velocity::Set(float newValue)
{
    // The next Update takes its starting speed from value, so a jump made here adds no distance of
    // its own.
    Clear();
    value = newValue;
}

void Velocity::Clear()
{
    changeQueue.clear();
    activeMethod = VelocityChange::CHANGING_METHOD_NONE;
    elapsed = 0.0f;
}

void Velocity::Push_CHANGING_METHOD_EASE(float target, float duration, float easeIn, float easeOut)
{
    VelocityChange change;
    change.duration = duration;
    change.targetValue = target;
    change.method = VelocityChange::CHANGING_METHOD_EASE;
    change.easeIn = easeIn;
    change.easeOut = easeOut;
    Push(change);
}

void Velocity::Push_CHANGING_METHOD_NONE(float duration)
{
    VelocityChange change;
    change.duration = duration;
    change.targetValue = value;
    change.method = VelocityChange::CHANGING_METHOD_NONE;
    Push(change);
}

void Velocity::Push_CHANGING_METHOD_STOPPING_FUNCTION(float distance)
{
    VelocityChange change;
    change.duration = 1.0f;  // replaced when the change starts
    change.targetValue = 0.0f;
    change.method = VelocityChange::CHANGING_METHOD_STOPPING_FUNCTION;
    change.stopDistance = distance;
    Push(change);
}

void Velocity::Push(const VelocityChange& change)
{
    const bool wasEmpty = changeQueue.empty();
    changeQueue.push_back(change);
    // Provisional for a change that has to wait; StartChange takes the speed again when its turn
    // comes.
    changeQueue.back().startValue = value;
    if (wasEmpty)
        StartChange(changeQueue.back());
}

void Velocity::StartChange(VelocityChange& change)
{
    // Time by which the previous change overran is dropped: one of 1 s that ends at 1.1 s passes
    // nothing on.
    elapsed = 0.0f;
    activeMethod = change.method;
    change.startValue = value;
    if (change.method != VelocityChange::CHANGING_METHOD_STOPPING_FUNCTION)
        return;
    if (change.stopDistance <= 0.0f) {
        // Nothing left to cover: the change ends with the next update (0 / 0
        // would otherwise give a speed that is not a number).
        change.duration = 0.0f;
        change.stopFactor = 0.0f;
        return;
    }
    // v(t) = v0 + stopFactor t^2 reaches 0 at duration, having covered stopDistance.
    change.duration = 3.0f * change.stopDistance / (2.0f * value);
    // Needs a speed above 0. For speed 10 and distance 20 the duration is 3 and the factor about
    // -1.11, so the speed after 3 s is 10 - 1.11 * 9 = 0 and the distance 30 - 10 = 20.
    change.stopFactor = -4.0f * value * value * value / (9.0f * change.stopDistance * change.stopDistance);
}

float Velocity::Update(float dt)
{
    previousValue = value;
    elapsed += dt;
    if (!changeQueue.empty()) {
        const VelocityChange& front = changeQueue.front();
        if (activeMethod == VelocityChange::CHANGING_METHOD_EASE) {
            const float s = ease(math::Clamp(0.0f, 1.0f, elapsed / front.duration), front.easeIn, front.easeOut);
            if (s <= 0.0f)
                value = front.startValue;
            else if (s >= 1.0f)
                value = front.targetValue;
            else
                value = front.startValue + s * (front.targetValue - front.startValue);
        } else if (activeMethod == VelocityChange::CHANGING_METHOD_STOPPING_FUNCTION) {
            // The last step may run past the duration, where the curve goes below 0; the clamp
            // then holds the speed at minValue.
            value = front.stopDistance <= 0.0f
                        ? minValue
                        : math::Clamp(minValue, maxValue, front.startValue + front.stopFactor * elapsed * elapsed);
        }
        if (front.duration <= elapsed) {
            // This ends the life of front, so the next change is fetched from the queue anew. At
            // most one change ends per update.
            changeQueue.pop_front();
            if (changeQueue.empty())
                activeMethod = VelocityChange::CHANGING_METHOD_NONE;
            else
                StartChange(changeQueue.front());
        }
    }
    // Going from 10 to 8 within 0.5 s gives 0.5 * 18 * 0.5 = 4.5.
    return dt * (previousValue + value) * 0.5f;
}
