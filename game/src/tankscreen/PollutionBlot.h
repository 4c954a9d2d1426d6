#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The sponge's wiping mask: the offsets from the sponge's centre of the
// opaque pixels of a picture, scanned column by column, at most kMaxOffsets.
struct SpongeMask {
    static constexpr std::size_t kMaxOffsets = 4015;

    // Decodes the picture through the engine's file lookup; a picture that
    // is missing or damaged is logged and leaves an empty mask (nothing is
    // wiped). Pictures of fewer than 4 bytes a pixel give no offsets.
    void Load(const std::string& path);

    std::vector<IPoint> offsets;
    int width = 0;
    int height = 0;
};

// One blot kind of the panels file, or one blot on the tank glass. A placed
// blot owns a texture of its own whose private pixel copy the sponge wipes;
// wiped pixels reach the device through the shared pixel buffer.
struct PollutionBlot {
    // A texture of the picture at texturePath, only measured (width and
    // height become its surface size); false when the picture has no size.
    bool Measure();
    // The blot's own texture: decoded, uploaded and its pixels kept.
    void MakeOwnTexture();
    // Clears the alpha of the blot's opaque pixels under the mask centred
    // at the screen point; answers how many. Below the fade threshold of
    // remaining pixels the blot starts to fade out.
    int WipeAt(const IPoint& point, const SpongeMask& mask, float fadeThreshold);
    // Writes the private pixels into the device texture.
    void UploadPixels();
    // The top-left corner taken to whole pixels (halves away from zero).
    IPoint Corner() const;

    std::shared_ptr<Render::Texture> texture;
    float weight = 0.0f;
    int width = 0;
    int height = 0;
    FPoint position;
    float opaquePixels = 0.0f;
    float remainingPixels = 0.0f;
    std::string texturePath;
    float fade = 2.0f;  // 1 and below: fading out, drawn with that opacity
};
