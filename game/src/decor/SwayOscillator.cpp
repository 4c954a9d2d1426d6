/*
 * Moves an offset around a circle at a varying speed. Init sets the ranges first; each Update then
 * advances the phase and recomputes the offset.
 */
#include "decor/SwayOscillator.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"

#include <algorithm>
#include <cmath>

void SwayOscillator::Init(float minAmplitude, float maxAmplitude, float minSpeed_, float maxSpeed_)
{
    phase = Core::RandUnit() * 2.0f * math::kPi;
    amplitude = minAmplitude + Core::RandUnit() * (std::max(maxAmplitude, minAmplitude) - minAmplitude);
    minSpeed = minSpeed_;
    maxSpeed = maxSpeed_;
    SetOffset();
}

void SwayOscillator::Update(float t)
{
    phase += (minSpeed + Core::RandUnit() * (maxSpeed - minSpeed)) * t;
    SetOffset();
    // Keeps the phase small for float precision. The offset stays valid because sine and cosine
    // repeat after a full turn.
    if (phase > 2.0f * math::kPi)
        phase -= 2.0f * math::kPi;
}

void SwayOscillator::SetOffset()
{
    dx = -amplitude * std::sin(phase);
    dy = amplitude * std::cos(phase);
}
