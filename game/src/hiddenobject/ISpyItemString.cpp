/*
 * Advances a delayed pop-in clock and copies its values to a list name, whose alpha a separate
 * fade then lowers.
 */
#include "hiddenobject/ISpyItemString.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"

#include <algorithm>

bool ISpyPopIn::Step(float dt)
{
    t += t < 0.0f ? dt : 2.0f * dt;
    t = std::min(t, 1.0f);
    if (t < 0.0f)
        return false;
    alpha = std::min(1.0f, 2.0f * t);
    offsetY = ease(t, 0.0f, 1.0f) * 8.0f - 8.0f;
    const float e = ease(t, 0.2f, 0.2f);
    scale = 1.0f + 0.4f * e - 0.4f * e * e;
    return true;
}

ISpyItemString::ISpyItemString(const std::string& text_) : text(text_)
{
    popIn.t = -0.3f - 0.5f * Core::RandUnit();
}

void ISpyItemString::Update(float dt)
{
    if (!done && popIn.Step(dt)) {
        alpha = popIn.alpha * alphaFactor;
        offset.y = popIn.offsetY;
        scaleX = scaleY = popIn.scale;
    }
    if (!fading)
        return;
    fadeT = std::min(fadeT + dt, 1.0f);
    alphaFactor = 1.0f - 0.5f * ease(fadeT, 0.2f, 0.2f);
    // The product shrinks the alpha again on each call; the lower bound keeps it from falling
    // below alphaFactor, 0.5 at the end.
    alpha = math::Clamp(alphaFactor, 1.0f, alpha * alphaFactor);
}
