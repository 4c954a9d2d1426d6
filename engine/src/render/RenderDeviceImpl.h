#pragma once

#include "render/RenderDeviceInterface.h"

#include <memory>

namespace Platform {
class GlContext;
}

namespace Render {

// The OpenGL device behind the interface: a 3.3 core context on the main
// window, cleared black and presented every frame.
class RenderDeviceImpl : public RenderDeviceInterface {
public:
    RenderDeviceImpl();
    ~RenderDeviceImpl() override;

    void ResetViewport() override;
    void SetOrthoProjection(float, float, float, float) override {}
    void Translate(const math::Vector3&) override {}
    void SetTexturing(bool) override {}
    void SetBlendMode(int) override {}
    void SetAlphaBlending(bool) override {}
    void SetCurrentColor(const Color&) override {}
    void BeginScreenSpace() override {}
    void SetFullViewport() override {}
    void EndScreenSpace() override {}
    void Init(Core::Window* window, int backBufferWidth, int backBufferHeight) override;
    void Shutdown() override;
    bool IsDeviceLost() override { return false; }
    void BeginScene() override;
    void EndScene() override {}
    void Present() override;
    void ChangeDisplayMode(bool windowed, int width, int height) override;
    void LogDriverInfo() override;
    bool NeedsLetterbox() override { return false; }
    bool NeedsPillarbox() override { return false; }
    FRect GetScreenRect() override;
    FRect GetFittedScreenRect() override;
    int GetWidth() override;
    int GetHeight() override;
    IRect GetFullScreenModeRect(int width, int height) override;

private:
    std::unique_ptr<Platform::GlContext> context;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
};

}  // namespace Render
