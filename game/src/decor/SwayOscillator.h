#pragma once

// The sway of one mesh vertex: a point circling on an ellipse of amplitude A
// at a speed drawn anew, evenly between a minimum and a maximum, at every
// step (the shared 15-bit generator).
class SwayOscillator {
public:
    // Phase and amplitude drawn in that order: phase in [0, 2 pi), amplitude
    // in [aMin, max(aMax, aMin)); speeds in radians per second.
    void Init(float minAmplitude, float maxAmplitude, float minSpeed, float maxSpeed);
    // Advances the phase by a random speed times t seconds.
    void Update(float t);

    float GetDx() const { return dx; }
    float GetDy() const { return dy; }
    float GetAmplitude() const { return amplitude; }

private:
    void SetOffset();

    float amplitude = 0.0f;
    float phase = 0.0f;  // radians
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};
