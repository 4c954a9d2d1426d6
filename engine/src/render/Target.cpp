/*
 * Holds an off-screen picture's sizes and device objects and draws it as one textured quad. The
 * surface may be larger than the picture, so Draw narrows its texture coordinates through ScaleUV.
 * The destructor and Invalidate both free the device objects through ReleaseResources.
 */
#include "render/Target.h"

#include "core/math/MathFunctions.h"
#include "render/RenderDeviceInterface.h"
#include "render/gl/GlSurface.h"
#include "render/gl/GlTexture.h"

namespace Render {

Target::Target(int targetWidth, int targetHeight) : width(targetWidth), height(targetHeight)
{
    // With powers of two needed, a picture 800 wide gets a surface 1024 wide.
    const bool pow2 = device->NeedsPowerOfTwoTextures();
    surfaceWidth = pow2 ? int(math::NextPowerOfTwo(unsigned(width))) : width;
    surfaceHeight = pow2 ? int(math::NextPowerOfTwo(unsigned(height))) : height;
}

Target::~Target()
{
    ReleaseResources();
}

FRect& Target::ScaleUV(FRect& uv) const
{
    // For 800 on 1024 the factor is 0.78125, so an xEnd of 1 becomes 0.78125.
    if (width != surfaceWidth) {
        uv.xStart *= static_cast<float>(width) / surfaceWidth;
        uv.xEnd *= static_cast<float>(width) / surfaceWidth;
    }
    if (height != surfaceHeight) {
        uv.yStart *= static_cast<float>(height) / surfaceHeight;
        uv.yEnd *= static_cast<float>(height) / surfaceHeight;
    }
    return uv;
}

void Target::Bind(int stage, int mode)
{
    device->BindTarget(this, stage, mode);
    bound = true;
}

void Target::ReleaseResources()
{
    // A level of the texture belongs to the texture.
    if (colorSurface && colorSurface->GetKind() != Gl::SurfaceKind::TextureLevel)
        colorSurface->Release();
    if (depthSurface)
        depthSurface->Release();
    if (texture)
        texture->Release();
    // Cleared pointers make a second call do nothing, as when the destructor runs after
    // Invalidate.
    colorSurface = nullptr;
    depthSurface = nullptr;
    texture = nullptr;
}

void Target::Invalidate()
{
    valid = false;
    ReleaseResources();
}

void Target::Draw(const FPoint& position)
{
    Bind(0, 0);
    device->PushMatrix();
    device->Translate(math::Vector3(position.x, position.y, 0.0f));
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    ScaleUV(uv);
    const std::uint32_t colour = device->GetCurrentColorArgb();
    // The top byte is the alpha; at 0 the quad is skipped, but the target stays bound and the
    // matrix is still popped.
    if (colour >> 24) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const math::Vector3 corners[4] = {{0.0f, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {0.0f, h, 0.0f}, {w, h, 0.0f}};
        device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour, colour,
                              uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    }
    device->PopMatrix();
}

}  // namespace Render
