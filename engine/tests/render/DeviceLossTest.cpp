/*
 * Simulates the loss of the graphics device and checks what outlives it. While the device is lost
 * nothing is drawn; once the loss has ended, asking IsDeviceLost resets the device. Managed
 * textures come back with their pixels, while dynamic textures and render targets stay usable but
 * have to be filled again by their owners. The last test works on the GL device directly and shows
 * when a reset is refused.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/Target.h"
#include "render/gl/GlDevice.h"

using RenderTest::DeviceTest;

namespace {

using DeviceLoss = DeviceTest;

TEST_F(DeviceLoss, FramesAreSkippedUntilTheDeviceIsResetAndEverythingStaysUsable)
{
    auto managed = RenderTest::SolidTexture(8, 8, 0xFFFF0000);
    managed->Upload(true);
    auto dynamic = RenderTest::SolidTexture(8, 8, 0xFF00FF00);
    dynamic->SetDynamic(true);
    dynamic->Upload(true);
    Render::Target* target = device->CreateRenderTarget(32, 32, true, false, true);
    device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 255, 255));
    device->EndRenderToTarget();

    device->GetGlDevice()->SimulateDeviceLoss();
    EXPECT_TRUE(device->IsDeviceLost());
    // Asked twice: while the loss lasts, asking must not bring the device back.
    EXPECT_TRUE(device->IsDeviceLost());
    device->GetGlDevice()->EndDeviceLoss();
    EXPECT_FALSE(device->IsDeviceLost());  // reset here
    EXPECT_EQ(device->GetGlDevice()->TestCooperativeLevel(), Render::Gl::Err::Ok);

    EXPECT_TRUE(target->IsValid());
    // The target itself is usable again, but its picture is gone and has to be drawn anew, as is
    // done below.
    EXPECT_TRUE(target->pictureLost);
    EXPECT_NE(dynamic->deviceHandle, nullptr);
    EXPECT_FALSE(dynamic->uploaded);  // its owner writes it again
    dynamic->Load(std::string());
    device->WriteTexturePixels(dynamic.get());
    device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 255, 255));
    device->EndRenderToTarget();

    BeginFrame();
    device->SetCurrentColor(Color());
    // Bound without a new upload: its pixels came through the reset.
    managed->Bind(0, 0);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    dynamic->Bind(0, 0);
    DrawRect(20, 0, 10, 10, 0xFFFFFFFF);
    target->Draw(FPoint(40, 0));
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(25, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(50, 5), 0x0000FFu);

    managed->Release();
    dynamic->Release();
    dynamic->SetDynamic(false);
    device->DeleteRenderTarget(target);
}

TEST_F(DeviceLoss, ALostDeviceDrawsAndPresentsNothing)
{
    BeginFrame();
    // Lost in the middle of a frame, so the rest of the frame, EndFrame included, has to cope with
    // it.
    device->GetGlDevice()->SimulateDeviceLoss();
    UseColourOnly();
    device->SetCurrentColor(Color());
    FillRect(0, 0, 100, 100);
    EndFrame();
    EXPECT_EQ(device->GetGlDevice()->Present(), Render::Gl::Err::DeviceLost);
    EXPECT_EQ(Pixel(50, 50), 0u);
    // The device is brought back before the fixture takes it down.
    device->GetGlDevice()->EndDeviceLoss();
    EXPECT_FALSE(device->IsDeviceLost());
}

TEST_F(DeviceLoss, AResetWaitsUntilEveryDefaultPoolObjectIsReleased)
{
    using namespace Render::Gl;
    Device& gl = *device->GetGlDevice();
    Texture* held = nullptr;
    ASSERT_EQ(gl.CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, held), Err::Ok);
    PresentParameters params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    EXPECT_EQ(gl.Reset(params), Err::InvalidCall);
    // The refused reset leaves the device waiting for one; after the texture is released the same
    // parameters are accepted.
    EXPECT_EQ(gl.TestCooperativeLevel(), Err::DeviceNotReset);
    held->Release();
    EXPECT_EQ(gl.Reset(params), Err::Ok);
    EXPECT_EQ(gl.TestCooperativeLevel(), Err::Ok);
}

}  // namespace
