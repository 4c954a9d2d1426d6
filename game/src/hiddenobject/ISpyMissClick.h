#pragma once

#include "core/math/FPoint.h"
#include "scene/particles/EffectsContainer.h"

// The short effect where a wrong click landed on the hidden-object field
// ("ISpyMissClick" at the click); the field ages it, lets it go after four
// seconds, and its scene drawing draws it.
struct ISpyMissClick {
    explicit ISpyMissClick(const FPoint& position);

    static constexpr float kLifetime = 4.0f;  // seconds

    FPoint position;
    float age = 0.0f;  // seconds
    EffectsContainer effects;
};
