#pragma once

#include "render/Texture.h"
#include "render/YuvFrame.h"

namespace Render {

// A texture rewritten from every video frame: the frame's 4:2:0 YUV planes
// are converted on the CPU into 4-byte pixels (no alpha) in the shared pixel
// buffer and copied into the device texture. The image is the picture's size,
// the surface each side rounded up to a power of two. Every texture-coordinate
// rectangle asked of it is flipped vertically, since the frame's first row is
// the picture's top.
class YuvTexture : public Texture {
public:
    YuvTexture(int offsetX, int offsetY, int width, int height);

    // Flip the rectangle's vertical bounds after the base scaling.
    void ScaleUVRectAt(math::Vector3& p0, math::Vector3& p1, math::Vector3& p2, math::Vector3& p3,
                       FRect& uv) override;
    void ScaleUVRect(FRect& position, FRect& uv) override;

    // Converts the frame and writes it into the device texture (uploading the
    // texture first when it is not on the device). A frame that is not 4:2:0,
    // whose planes are missing, or whose rows would not fit the surface or the
    // shared pixel buffer is refused, with a log line for the first refusal
    // only (a clip of another sampling is refused at every frame).
    void UploadFrame(const YuvFrame& frame);
    // The picture over the rectangle, moved by the picture's offset.
    void DrawFrame(int x, int y, int width, int height);

    // Writes the frame as blue, green, red bytes at a pitch of surfaceWidth x 4
    // into pixels (the fourth byte of each pixel is left alone). False, with
    // nothing written, when the frame does not fit surfaceWidth x
    // surfaceHeight or capacity bytes, or is not 4:2:0.
    static bool ConvertFrame(const YuvFrame& frame, uint8_t* pixels, int surfaceWidth, int surfaceHeight,
                             std::size_t capacity);

    int offsetX = 0, offsetY = 0;

private:
    bool fits = true;  // the surface fits the shared pixel buffer
    bool refusalLogged = false;
};

}  // namespace Render
