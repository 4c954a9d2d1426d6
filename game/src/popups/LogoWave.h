#pragma once

#include "core/math/MathFunctions.h"

// The water wave of the promo logo, which letters, bubbles, the ship and the
// tank logo all follow: its phase in radians at x (units of the 800-wide
// water strip) for the wave time (which grows by 0.25 a second).
inline float LogoWavePhase(float x, float waveTime)
{
    return (x * 4.0f / 800.0f + waveTime * 2.0f) * math::kPi;
}
