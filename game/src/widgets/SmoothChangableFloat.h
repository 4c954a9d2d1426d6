#pragma once

// A float that glides to a target like SmoothChangable<float>, with two
// differences: its progress keeps growing past 1 (it is never capped), and
// every update sets the value again, so a value changed by SetValue or a
// glide that ended stays where the curve puts it.
class SmoothChangableFloat {
public:
    SmoothChangableFloat() = default;
    // The shares are clamped to [0, 1]; durations below 0.0001 s become 0.0001 s.
    SmoothChangableFloat(float initial, float glideDuration, float shareA, float shareB, bool keepGliding);

    float GetValue() const { return value; }
    float GetTarget() const { return target; }
    // The value at once: value, target and start, at rest.
    void SetValue(float v);
    // As SmoothChangable::SetTarget.
    void SetTarget(float t);
    bool IsChanging() const { return progress < 1.0f; }
    void Update(float dt);

    float GetEaseA() const { return easeA; }
    float GetEaseB() const { return easeB; }
    float GetDuration() const { return duration; }

private:
    float value = 0.0f;
    float target = 0.0f;
    float start = 0.0f;
    float easeA = 0.0f;
    float easeB = 0.0f;
    float duration = 0.0001f;  // seconds
    float progress = 1.0f;     // 1 and above: at rest
    bool keepRunning = false;  // "assuredDuration" in a control's element
};
