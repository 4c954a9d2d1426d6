/*
 * Turns a decoded picture into groups of emitting pixels and draws random points from them. Build
 * files each accepted pixel under its quantised alpha, then gives each level a weight and sums the
 * weights. RandomPoint uses up a random part of that sum level by level to choose one.
 */
#include "scene/particles/MaskEmitter.h"

#include "render/Texture.h"
#include "render/image/ImageData.h"
#include "scene/particles/ParticleServices.h"

#include <algorithm>

int MaskEmitter::Quantise(int alpha) const
{
    for (int i = 1; i <= levelCount; ++i) {
        // With 10 levels the steps are 25, 51, 76 and so on up to 255, so an alpha of 60 becomes
        // 76.
        const int step = i * 255 / levelCount;
        if (step >= alpha)
            return step;
    }
    return 255;
}

MaskEmitter::Level& MaskEmitter::LevelOf(float key)
{
    // Inserting at the place found keeps the keys ascending, which this search itself relies on.
    // The returned reference holds only until the next insertion.
    auto place = std::lower_bound(levels.begin(), levels.end(), key,
                                  [](const Level& level, float k) { return level.key < k; });
    if (place == levels.end() || place->key != key) {
        Level level;
        level.key = key;
        place = levels.insert(place, level);
    }
    return *place;
}

void MaskEmitter::Build(const Render::Texture& texture)
{
    levels.clear();
    const int surfaceWidth = texture.surfaceWidth, surfaceHeight = texture.surfaceHeight;
    const int imageWidth = texture.imageWidth, imageHeight = texture.imageHeight;
    const std::uint8_t* pixels = Render::SharedPixelBuffer();
    // The buffer is fixed in size: a surface that would not fit was never decoded into it.
    if (surfaceWidth <= 0 || surfaceHeight <= 0 ||
        static_cast<unsigned long long>(surfaceWidth) * surfaceHeight * 4 > Render::kSharedPixelBufferSize)
        return;
    for (int y = 0; y < surfaceHeight; ++y)
        for (int x = 0; x < surfaceWidth; ++x) {
            const int alpha = pixels[(static_cast<std::size_t>(y) * surfaceWidth + x) * 4 + 3];
            // The surface can be larger than the image, so the part beyond the image is skipped.
            if (alpha < alphaMin || alpha > alphaMax || y >= imageHeight || x >= imageWidth)
                continue;
            LevelOf(static_cast<float>(Quantise(alpha)))
                .points.emplace_back(static_cast<std::int16_t>(x - imageWidth / 2),
                                     static_cast<std::int16_t>(y - imageHeight / 2));
        }
    totalWeight = 0.0f;
    for (Level& level : levels) {
        level.weight = level.key * static_cast<float>(level.points.size());
        totalWeight += level.weight;
    }
}

FPoint MaskEmitter::RandomPoint(float factor) const
{
    if (levels.empty())
        return FPoint(0.0f, 0.0f);
    float r = ParticleMath::RandomBelow(totalWeight);
    std::size_t index = 0;
    // With weights 100 and 300 and r at 250, the first level takes 100 and the remaining 150 falls
    // in the second. The index test stops rounding errors from running past the last level.
    while (levels[index].weight < r && index + 1 < levels.size()) {
        r -= levels[index].weight;
        ++index;
    }
    const Level& level = levels[index];
    const std::size_t j = static_cast<std::size_t>(ParticleMath::RandomBelow(static_cast<float>(level.points.size())));
    const auto& point = level.points[std::min(j, level.points.size() - 1)];
    const float px = ParticleMath::RandomBelow(1.0f) + point.first;
    const float py = ParticleMath::RandomBelow(1.0f) + point.second;
    return FPoint(px * scaleX * factor, py * scaleY * factor);
}
