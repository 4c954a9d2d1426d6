#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "sprites/SpriteEffects.h"

// Alpha effects: a periodic blink from the end alpha down to the start
// alpha and back along a smooth curve (SEAA_Blink), and a fade to the end
// alpha while the pointer is over the sprite and back once it has left, at
// a constant rate (SEAM_Blink).

class SEAA_Blink : public SE_AlphaAnim {
public:
    // "startAlpha" (0: at the middle of a cycle), "endAlpha" (1: at its
    // ends), "speed" (0.5 cycles a second), "randomStart" (false).
    explicit SEAA_Blink(const rapidxml::xml_node<char>* element);
    // The alpha of the phase before it advances; past a whole cycle the
    // phase starts again at 0.
    void Update(float dt) override;
    float GetAlpha() override { return alpha; }

    float phase;
    float alpha;
    float speed;
    SplinePath<FPoint> curve;  // only its y is used
};

class SEAM_Blink : public SE_AlphaMouse {
public:
    // "startAlpha" (0: away from the pointer), "endAlpha" (1: under it),
    // "duration" (1 second for a whole fade; 0 or less jumps to the fade's end).
    explicit SEAM_Blink(const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    float GetAlpha() override { return alpha; }
    void OnMouseEnter() override;
    void OnMouseOutside() override;

    enum Mode { kStill = 0, kFadingIn = 1, kFadingOut = 2 };
    float time = 0.0f;
    float alpha;
    int mode = kStill;
    bool hovered = false;
    float startAlpha, endAlpha, duration;
};
