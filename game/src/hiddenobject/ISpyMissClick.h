#pragma once

#include "core/math/FPoint.h"

// The short mark where a wrong click landed on the hidden-object field; the
// field ages it and lets it go after four seconds.
struct ISpyMissClick {
    explicit ISpyMissClick(const FPoint& position) : position(position) {}

    static constexpr float kLifetime = 4.0f;  // seconds

    FPoint position;
    float age = 0.0f;  // seconds
};
