#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"

namespace Render {

namespace Gl {
class Surface;
class Texture;
}  // namespace Gl

// An off-screen picture: a texture that can be the drawing surface (between
// the device's BeginRenderToTarget and EndRenderToTarget) and is then drawn
// or bound like a texture. Made and deleted by the render device, which also
// makes its device objects again after a device reset (the picture is then
// lost and its owner draws it again).
class Target {
public:
    Target(int width, int height);
    virtual ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    IRect GetRect() const { return IRect(0, 0, width, height); }
    // Scales the coordinates into the used part of a larger (power-of-two) texture.
    FRect& ScaleUV(FRect& uv) const;
    void Bind(int stage, int mode);
    bool IsValid() const { return valid; }
    void ReleaseResources();
    void Invalidate();
    // Draws the picture upright with its bottom-left corner at the position,
    // in the device's current colour.
    void Draw(const FPoint& position);

    Gl::Texture* texture = nullptr;        // null for the pick target
    Gl::Surface* colorSurface = nullptr;   // level 0 of the texture, or a surface of its own
    Gl::Surface* depthSurface = nullptr;
    bool valid = true;
    bool pictureLost = true;
    bool bound = false;
    int width, height;
    int surfaceWidth, surfaceHeight;  // raised to powers of two when the device needs that
    bool alpha = false;
    bool depth = false;
    int filter = 1;       // 1 linear, 0 point
    int addressMode = 1;  // 1 clamp, other values wrap
    bool multisampled = false;
};

}  // namespace Render
