#pragma once

#include "core/math/FPoint.h"

namespace Render {
class Texture;
}

// One bubble rising through the promo logo's water strip (strip units, y up):
// it wobbles up from below the strip to height 70, swaying with the wave,
// and is finished when its progress passes 1.
struct LogoBubble {
    // A new bubble with five draws of the shared generator in this order:
    // base x, base y, alpha, scale, phase. halfSize is half the bubble picture.
    static LogoBubble MakeRandom(const FPoint& halfSize);

    // Advances progress and phase by d; answers true once progress passed 1
    // (it is then held at 1).
    bool Move(float d, float waveTime);
    // The picture centred on the bubble, faded out over the last fifth of its
    // rise, turned and squashed by its phase.
    void Draw(Render::Texture& texture, const FPoint& halfSize) const;

    float x = 0.0f;
    float y = 0.0f;
    float baseX = 0.0f;
    float baseY = 0.0f;
    float scale = 0.0f;
    float alpha = 0.0f;
    float progress = 0.0f;  // 0..1
    float phase = 0.0f;     // radians
};
