/*
 * Draws through the Gl device in a real 64 x 48 window and reads single pixels back to see exactly
 * which ones a quad covers. The fixture opens the window, then the adapter on it, then the device,
 * each step needing the one before. Pixel copies the back buffer into system memory, and the
 * teardown expects that no GL error was counted.
 */
#include "platform/NativeWindow.h"
#include "render/gl/GlAdapter.h"
#include "render/gl/GlCheck.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Render::Gl;

namespace {

// Passed to the draw call as raw memory with sizeof(V) as the stride, so the order and size of the
// fields must agree with the format given to SetFVF.
struct V {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        window = Platform::NativeWindow::Create("test", 64, 48, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(adapter.Open(*window, error)) << error;
        PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 48;
        ASSERT_EQ(adapter.CreateDevice(params, device), Err::Ok);
    }
    void TearDown() override
    {
        // The device goes first so that errors raised while it frees its objects are counted too.
        device.reset();
        EXPECT_EQ(GetGlErrorCount(), 0u);
    }
    std::uint32_t Pixel(int x, int yFromBottom)
    {
        Surface* back = nullptr;
        device->GetBackBuffer(back);
        Surface* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(64, 48, Format::X8R8G8B8, Pool::SystemMem, copy), Err::Ok);
        EXPECT_EQ(device->GetRenderTargetData(back, copy), Err::Ok);
        std::uint32_t value;
        // The copy starts with the top row while y counts from the bottom: Pixel(10, 20) reads row
        // 47 - 20 = 27, at byte (27 x 64 + 10) x 4 = 6952. The mask below drops the unused top
        // byte.
        std::memcpy(&value, copy->Memory().data() + ((47 - yFromBottom) * 64 + x) * 4, 4);
        copy->Release();
        return value & 0xFFFFFF;
    }

    // Members are destroyed in reverse order, so the adapter is gone before the window it was
    // opened on.
    std::unique_ptr<Platform::NativeWindow> window;
    Adapter adapter;
    std::unique_ptr<Device> device;
};

TEST_F(GlDeviceTest, HalfPixelOrthoQuadCoversExactPixels)
{
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(Cull::None));
    const float w = 64, h = 48;
    // The translation moves everything by half a pixel: x = 10 lands on 9.5 and x = 20 on 19.5, so
    // the centres of columns 10 to 19 are covered and no edge runs through a centre. In y, 20 to
    // 30 covers rows 20 to 29 from the bottom.
    math::Matrix4 ortho(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1.0f / 2000, 0, -(w + 1) / w, -(h - 1) / h, -1000.0f / -2000, 1);
    device->SetTransform(TransformState::Projection, ortho);
    device->BeginScene();
    device->Clear(Clear::Target, 0xFF000000, 1, 0);
    V quad[4] = {{10, 20, 0, 0xFFFFFFFF, 0, 0}, {20, 20, 0, 0xFFFFFFFF, 1, 0}, {10, 30, 0, 0xFFFFFFFF, 0, 1}, {20, 30, 0, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(0x142);
    device->SetTextureStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    device->SetTextureStageState(0, StageState::ColorArg1, Arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg1, Arg::Diffuse);
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Err::Ok);
    device->EndScene();
    EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(19, 29), 0xFFFFFFu);
    EXPECT_EQ(Pixel(9, 20), 0u);
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(Pixel(10, 19), 0u);
    EXPECT_EQ(Pixel(10, 30), 0u);
}

}  // namespace
