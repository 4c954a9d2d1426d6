/*
 * Checks what the render device logs when it starts and when calls fail, what it says it can do,
 * how it picks a multisample count, and how it behaves with no GL device behind it. The logging
 * tests point the HTML log at a temporary file, run an action and search the text. The fixture
 * supplies an open device; the last test makes its own and puts it in the global Render::device
 * while it runs.
 */
#include "fixtures/RenderTestSupport.h"

#include "core/Log.h"
#include "render/Target.h"
#include "render/VertexBuffer.h"
#include "render/gl/GlDevice.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cctype>

using RenderTest::DeviceTest;
using TestSupport::ReadWholeFile;

namespace {

class DeviceSetup : public DeviceTest {
protected:
    // Runs the action with the HTML log writing into a fresh file and answers what was logged.
    template <class Action>
    std::string Logged(Action action)
    {
        Core::htmlLog.Open(folder.File("log.htm"), true);
        action();
        // The log is still open on the file here, so its lines have to be written out by the time
        // the action returns.
        return ReadWholeFile(folder.File("log.htm"));
    }

    TestSupport::TempDir folder;
};

TEST_F(DeviceSetup, StartingLogsTheTextureCapabilitiesTheCompressionAndTheDriver)
{
    const std::string log = Logged([this] {
        // The fixture's device started before this log was opened, so it is opened again to get
        // the start messages into the file.
        Open(1024, 768, true);
        device->LogDriverInfo();
    });
    EXPECT_NE(log.find("Select texture compression: D3DFMT_DXT5"), std::string::npos);
    EXPECT_NE(log.find("Textures pow2: false conditional non-pow2: false"), std::string::npos);
    EXPECT_NE(log.find("D3D Driver: "), std::string::npos);
    EXPECT_NE(log.find("Description: "), std::string::npos);
    const std::size_t version = log.find("Version: ");
    ASSERT_NE(version, std::string::npos);
    int dots = 0;
    // Starts behind the 9 characters of "Version: " and stops at the first character that is
    // neither digit nor dot: "1.2.3.4." counts 4.
    for (std::size_t i = version + 9; i < log.size() && (std::isdigit(static_cast<unsigned char>(log[i])) || log[i] == '.');
         ++i)
        dots += log[i] == '.';
    EXPECT_EQ(dots, 4);  // four parts, each followed by a dot
}

TEST_F(DeviceSetup, ErrorsAreLoggedByNameAndOtherResultsNotAtAll)
{
    const std::string log = Logged([] {
        Render::LogD3DError("Somewhere", Render::Gl::Err::InvalidCall);
        Render::LogD3DError("Nowhere", 0);
        Render::LogD3DError("Elsewhere", static_cast<Render::Gl::Result>(0x8876017C));
        // A failing code without a name in the log is passed over just as the success value 0 is.
        Render::LogD3DError("Unknown", static_cast<Render::Gl::Result>(0x80004005));
    });
    EXPECT_NE(log.find("Somewhere : D3DERR_INVALIDCALL"), std::string::npos);
    EXPECT_NE(log.find("Elsewhere : D3DERR_OUTOFVIDEOMEMORY"), std::string::npos);
    EXPECT_EQ(log.find("Nowhere"), std::string::npos);
    EXPECT_EQ(log.find("Unknown"), std::string::npos);
}

TEST_F(DeviceSetup, MultisamplingAsksForTheMostSamplesFirstAndFallsBack)
{
    // The driver sets the upper limit, so the expected counts are worked out from it instead of
    // being fixed.
    const int most = device->GetGlDevice()->GetDriverInfo().maxSamples;
    auto samples = [this](int level) {
        device->SetMultisampleLevel(level);
        // The level is set first and the display mode changed after it, so that the new back
        // buffer is made with it.
        device->ChangeDisplayMode(true, 1024, 768);
        Render::Gl::Surface* back = nullptr;
        device->GetGlDevice()->GetBackBuffer(back);
        return back->GetDesc().multiSampleType;
    };
    // Level n asks for n + 1 samples, cut to what the driver has: 15 asks for 16 and gives 8 where
    // the most is 8. Level 0 gives no multisampling, and neither does 16, which is past the range.
    EXPECT_EQ(samples(15), std::min(16, most));
    EXPECT_EQ(samples(1), std::min(2, most));
    EXPECT_EQ(samples(16), 0);
    EXPECT_EQ(samples(0), 0);
}

TEST_F(DeviceSetup, CapabilitiesAnswerWhatTheDeviceCanDo)
{
    EXPECT_FALSE(device->NeedsPowerOfTwoTextures());
    EXPECT_TRUE(device->SupportsCubeTextures());
    EXPECT_TRUE(device->SupportsVolumeTextures());
    EXPECT_EQ(device->GetMaxSimultaneousTextures(), 8);
    EXPECT_TRUE(device->SupportsVertexShader(2, 0));
    EXPECT_TRUE(device->SupportsPixelShader(2, 0));
    // Shader version 2.0 is the one offered; 3.0 is refused.
    EXPECT_FALSE(device->SupportsVertexShader(3, 0));
    EXPECT_FALSE(device->SupportsGpuSkinning(10)) << "no \"SkinningDefault\" program is declared";
    EXPECT_EQ(device->GetShaderProgram(), nullptr);
}

TEST_F(DeviceSetup, PresentShowsTheFrameOnTheWindow)
{
    BeginFrame();
    UseColourOnly();
    DrawRect(0, 0, 1024, 768, 0xFF00FF00);
    EndFrame();
    device->Present();
    device->PresentBlank();
    EXPECT_FALSE(device->IsDeviceLost());
}

// Without a device every operation is harmless, and frames are skipped.
TEST(DeviceWithoutGl, EveryOperationIsSafeAndFramesAreSkipped)
{
    Render::RenderDeviceImpl device;
    Render::RenderDeviceInterface* previous = Render::device;
    // Textures and buffers reach the device through this global, so the local one has to stand in
    // for it. The checks below are EXPECTs for that reason: a failed ASSERT would leave the test
    // early, with the global pointing at a device that is gone.
    Render::device = &device;
    // Having no GL device counts as lost, so code that asks before drawing skips its frame.
    EXPECT_TRUE(device.IsDeviceLost());
    device.ResetViewport();
    device.BeginScene();
    device.SetFullViewport();
    device.BeginScreenSpace();
    device.SetBlendMode(2);
    device.SetTexturing(false);
    const math::Vector3 p;
    device.DrawQuadAltUV(&p, &p, &p, &p, 0, 0, 0, 0, 0, 1, 0, 1);
    auto texture = RenderTest::SolidTexture(2, 2, 0xFFFFFFFF);
    texture->Bind(0, 0);
    // Binding made no GL texture.
    EXPECT_EQ(texture->deviceHandle, nullptr);
    VertexBufferIndexed buffer;
    buffer.InitQuads(3);
    buffer.Upload(0);
    buffer.Draw(0);
    Render::Target* target = device.CreateRenderTarget(16, 16, true, false, true);
    device.BeginRenderToTarget(target, Color());
    device.EndRenderToTarget();
    device.BeginPickTarget();
    // With no pixel to read, the answer is white and not 0.
    EXPECT_EQ(device.ReadPickPixel(IPoint(1, 1)), 0xFFFFFFu);
    device.DeleteRenderTarget(target);
    device.EndScreenSpace();
    device.EndScene();
    device.Present();
    device.ChangeDisplayMode(true, 800, 600);
    // Even version 0.0 is refused when there is no device.
    EXPECT_FALSE(device.SupportsVertexShader(0, 0));
    EXPECT_EQ(device.GetUsedVideoMemoryMB(), 0);
    device.Shutdown();
    // Put back before the local device goes out of scope.
    Render::device = previous;
}

}  // namespace
