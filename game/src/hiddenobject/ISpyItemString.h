#pragma once

#include "core/math/FPoint.h"

#include <string>

// The pop-in that the names of the list and other small objects of the
// hidden-object screen share: a clock t that starts below 0 (a delay) and
// runs to 1 at twice the speed once past 0, with the alpha, the rise of the
// vertical offset from -8 to 0 and the swell of the scale to 1.1 and back.
struct ISpyPopIn {
    // Advances the clock by dt; false while the delay still runs (nothing
    // else changes then).
    bool Step(float dt);

    float t = 0.0f;
    float alpha = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
};

// A name of the list of items to find: it pops in after a delay of 0.3 to
// 0.8 s and, once another entry's item is found (diver list) or its own,
// fades towards half opacity in about a second.
class ISpyItemString {
public:
    // The delay draws one rand().
    explicit ISpyItemString(const std::string& text);

    // Unless done the pop-in runs; then the fade while fading.
    void Update(float dt);

    ISpyPopIn popIn;  // its clock is the entry's t
    float fadeT = 0.0f;
    std::string text;
    float scaleX = 1.0f, scaleY = 1.0f;
    float alpha = 0.0f;
    FPoint offset;
    float alphaFactor = 1.0f;  // 1 until fading, then down to 0.5
    bool fading = false;
    bool done = false;  // the entry's item has arrived: the pop-in stops
};
