#pragma once

#include "core/FRect.h"
#include "core/IRect.h"

#include <cstdint>

namespace Core {
class Window;
}
struct Color;
namespace math {
class Vector3;
}

namespace Render {

class Texture;

// The render device as the application frame uses it. The full device
// (states, textures, drawing, targets) grows from this interface.
class RenderDeviceInterface {
public:
    virtual ~RenderDeviceInterface() = default;

    virtual void ResetViewport() = 0;
    virtual void SetOrthoProjection(float width, float height, float zNear, float zFar) = 0;
    virtual void Translate(const math::Vector3& offset) = 0;
    virtual void SetTexturing(bool enabled) = 0;
    virtual void SetBlendMode(int mode) = 0;
    virtual void SetAlphaBlending(bool enabled) = 0;
    virtual void SetCurrentColor(const Color& colour) = 0;
    virtual void BeginScreenSpace() = 0;
    virtual void SetFullViewport() = 0;
    virtual void EndScreenSpace() = 0;
    virtual void Init(Core::Window* window, int backBufferWidth, int backBufferHeight) = 0;
    virtual void Shutdown() = 0;
    virtual bool IsDeviceLost() = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Present() = 0;
    virtual void ChangeDisplayMode(bool windowed, int width, int height) = 0;
    virtual void LogDriverInfo() = 0;
    virtual bool NeedsLetterbox() = 0;
    virtual bool NeedsPillarbox() = 0;
    virtual FRect GetScreenRect() = 0;
    virtual FRect GetFittedScreenRect() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual IRect GetFullScreenModeRect(int width, int height) = 0;

    virtual void DrawQuad(const math::Vector3*, const math::Vector3*, const math::Vector3*, const math::Vector3*,
                          std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float, float, float, float,
                          float, float, float, float)
    {
    }
    virtual void DrawQuadAltUV(const math::Vector3*, const math::Vector3*, const math::Vector3*,
                               const math::Vector3*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               float, float, float, float)
    {
    }
    virtual void DrawLine(const math::Vector3*, const math::Vector3*) {}
    virtual void DrawQuadTwoUV(const void*) {}
    virtual std::uint32_t GetCurrentColorArgb() { return 0xFFFFFFFFu; }
    virtual void Upload(Texture*) {}
    virtual void ReleaseTexture(Texture*) {}
    virtual void UploadTextureRegion(Texture*, int, int, int, int, int) {}
    virtual void WriteTexturePixels(Texture*) {}
    virtual void Bind(Texture*, int, int) {}
    virtual bool NeedsPowerOfTwoTextures() { return false; }
    virtual void RegisterDynamicTexture(Texture*) {}
    virtual void UnregisterDynamicTexture(Texture*) {}
};

extern RenderDeviceInterface* device;

}  // namespace Render
