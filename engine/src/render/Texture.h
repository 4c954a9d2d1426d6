#pragma once

#include "core/FRect.h"
#include "render/ImageData.h"

#include <string>

namespace Render {

namespace Gl {
class Texture;
}

// The texture resource as far as the render device reads and writes it:
// bookkeeping flags, sampling options, sizes and the picture description.
// Decoding the picture (Load) belongs to the image loader; everything the
// texture forwards to the device is here.
class Texture {
public:
    Texture() = default;
    // Unregisters a dynamic texture from the device; leaves the device
    // texture to the owner, who releases it first.
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual bool IsUVScaled() const { return uvScaled; }
    // When uvScaled, u bounds times uScale and v bounds times vScale;
    // position is left alone.
    virtual void ScaleUVRect(FRect& position, FRect& uv);
    // Asks the device to upload; frees the private pixel copy afterwards when asked.
    virtual void Upload(bool releaseImage);
    virtual void Bind(int stage, int mode);
    virtual void Release();
    // Decodes the picture (path empty: the stored one) into the shared pixel buffer.
    virtual void Load(const std::string& path) = 0;

    // Registers with the device's dynamic textures, or leaves them.
    void SetDynamic(bool value);

    std::string name;
    std::string path;
    bool wasBound = false;   // set by the device on every bind
    bool isBound = false;    // the device's stage-0 texture
    bool uploaded = false;
    Gl::Texture* deviceHandle = nullptr;
    int filter = 1;          // 1 bilinear, 0 nearest
    int addressMode = 1;     // 1 clamp, other values wrap
    int colorOperation = 1;  // 1 modulate; other values add (bind mode 0)
    int surfaceWidth = 0, surfaceHeight = 0;
    float uScale = 1.0f, vScale = 1.0f;
    bool uvScaled = false;
    bool dynamic = false;
    bool compress = false;
    int mipLevels = 1;  // 0: a full chain
    ImageData image;
};

}  // namespace Render
