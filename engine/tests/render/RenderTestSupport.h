#pragma once

#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace RenderTest {

// A texture whose "picture" is kept in memory: Load puts it into the shared
// pixel buffer, as the image loader would.
class MemoryTexture : public Render::Texture {
public:
    // pixels: rows bottom first, in the byte order of the pixel type.
    MemoryTexture(int width, int height, int bytesPerPixel, int pixelType, bool hasAlpha,
                  std::vector<std::uint8_t> pixels);
    void Load(const std::string&) override;

    std::vector<std::uint8_t> picture;
    int loads = 0;
};

// A texture of one BGRA colour (bottom row first).
std::unique_ptr<MemoryTexture> SolidTexture(int width, int height, std::uint32_t argb);

// The render device on a hidden window, made the global device for the test.
// Frames are drawn between BeginFrame and EndFrame (scene and screen space
// open); pixels are read back from the back buffer.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Open(1024, 768, true); }
    void TearDown() override;
    // (Re)opens the device with a back buffer of this size.
    void Open(int width, int height, bool windowed);

    void BeginFrame();
    void EndFrame();
    // 0x00RRGGBB of the back-buffer pixel at column x, row y counted from the bottom.
    std::uint32_t Pixel(int x, int yFromBottom);
    // The whole back buffer as 0xAARRGGBB, rows from the bottom.
    std::vector<std::uint32_t> ReadBackBuffer();
    // Writes the back buffer as a PNG (for looking at a failure).
    void SaveBackBuffer(const std::string& path);

    // Draws with vertex colours alone, as the game does: a texture bound in
    // the default mode, then texturing off.
    void UseColourOnly();
    // A quad of the device's current colour over (x, y, width, height) in logical units.
    void FillRect(float x, float y, float width, float height);
    // The same quad with per-corner colour and full texture coordinates.
    void DrawRect(float x, float y, float width, float height, std::uint32_t argb, float uEnd = 1.0f,
                  float vEnd = 1.0f);

    std::unique_ptr<Platform::NativeWindow> window;
    std::unique_ptr<Render::RenderDeviceImpl> device;
    Render::RenderDeviceInterface* previousDevice = nullptr;
    unsigned glErrorsBefore = 0;
    std::unique_ptr<MemoryTexture> white;
    int backBufferWidth = 0, backBufferHeight = 0;
};

// Channels of 0x..RRGGBB within a tolerance.
::testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance);

}  // namespace RenderTest
