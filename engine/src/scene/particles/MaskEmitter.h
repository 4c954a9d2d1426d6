#pragma once

#include "core/math/FPoint.h"

#include <cstdint>
#include <vector>

namespace Render {
class Texture;
}

// Emits particles on the visible pixels of a picture: the pixels whose alpha
// lies in alphaMin..alphaMax, grouped by alpha quantised to levelCount steps.
// A level is picked with a weight of its key times its pixel count (brighter
// pixels emit more), then a pixel of it uniformly, then a spot inside that
// pixel. Points are relative to the picture's centre.
class MaskEmitter {
public:
    struct Level {
        float key = 0.0f;  // the quantised alpha
        float weight = 0.0f;
        std::vector<std::pair<std::int16_t, std::int16_t>> points;
    };

    // Collects the pixels of the texture's picture, which must be in the shared
    // pixel buffer (decoded just before): 4 bytes a pixel, alpha last, rows of
    // the surface width.
    void Build(const Render::Texture& texture);
    // A random spot in emitter units (pixels times scale and the given factor);
    // (0, 0) without pixels.
    FPoint RandomPoint(float factor) const;

    void SetScaleX(float value) { scaleX = value < 0.0f ? 0.0f : value; }
    void SetScaleY(float value) { scaleY = value < 0.0f ? 0.0f : value; }
    float GetScaleX() const { return scaleX; }
    float GetScaleY() const { return scaleY; }

    std::vector<Level> levels;  // ascending by key
    int levelCount = 10;
    float totalWeight = 0.0f;
    std::uint8_t alphaMin = 1, alphaMax = 255;

private:
    // The smallest i * 255 / levelCount (i = 1..levelCount) at or above a.
    int Quantise(int alpha) const;
    Level& LevelOf(float key);

    float scaleX = 1.0f, scaleY = 1.0f;
};
