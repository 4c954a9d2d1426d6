#include "fixtures/RenderTestSupport.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "render/Target.h"
#include "render/gl/GlDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

using RenderTest::DeviceTest;

namespace {

constexpr int kQuads = 10;
constexpr int kQuadSize = 8;
constexpr int kQuadStep = 12;
// Grey, so that a texture that adds its colour shows it too.
constexpr std::uint32_t kVertexColour = 0xFF404040;

// Quads whose binds leave the device's stages as they were reach GL as one
// draw; a real change of texture still splits them, and every quad shows.
class BatchBreaks : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Each is uploaded from the shared pixel buffer its making fills.
        picture = RenderTest::SolidTexture(kQuadSize, kQuadSize, 0xFFFFFFFF);
        picture->Upload(true);
        otherPicture = RenderTest::SolidTexture(kQuadSize, kQuadSize, 0xFF0000FF);
        otherPicture->Upload(true);
    }
    void TearDown() override
    {
        picture->Release();
        otherPicture->Release();
        DeviceTest::TearDown();
    }

    // Draws kQuads quads in a row, each by drawQuad(index, x), and expects
    // each to show what it shows when drawn alone (the first two alone:
    // rows alternate at most); returns the GL draws the row took.
    std::uint64_t DrawRow(const std::function<void(int, int)>& drawQuad)
    {
        std::uint32_t alone[2];
        for (int i = 0; i < 2; ++i) {
            BeginQuads();
            drawQuad(i, 0);
            EndFrame();
            alone[i] = Pixel(kQuadSize / 2, kQuadSize / 2);
        }
        const Render::Gl::Device& gl = *device->GetGlDevice();
        BeginQuads();
        const std::uint64_t before = gl.GetDrawCallCount();
        for (int i = 0; i < kQuads; ++i)
            drawQuad(i, i * kQuadStep);
        EndFrame();
        for (int i = 0; i < kQuads; ++i)
            EXPECT_EQ(Pixel(i * kQuadStep + kQuadSize / 2, kQuadSize / 2), alone[i % 2]) << "quad " << i;
        EXPECT_NE(alone[0], 0u) << "the quad shows";
        aloneColours = {alone[0], alone[1]};
        return gl.GetDrawCallCount() - before;
    }

    void BeginQuads()
    {
        BeginFrame();
        device->SetTexturing(true);
        device->SetCurrentColor(Color());
    }

    void DrawTexturedQuad(Render::Texture& texture, int x)
    {
        texture.Bind(0, 0);
        DrawRect(float(x), 0.0f, float(kQuadSize), float(kQuadSize), kVertexColour);
    }

    std::unique_ptr<RenderTest::MemoryTexture> picture, otherPicture;
    std::pair<std::uint32_t, std::uint32_t> aloneColours;
};

TEST_F(BatchBreaks, ATextureBoundAnewAtEveryQuadDrawsOnce)
{
    const auto draws = DrawRow([&](int, int x) {
        device->UnbindTextures();  // the next bind sets the stages again
        DrawTexturedQuad(*picture, x);
    });
    EXPECT_EQ(draws, 1u);
}

TEST_F(BatchBreaks, ATextureThatAddsItsColourBoundAnewDrawsOnce)
{
    otherPicture->colorOperation = 0;
    const auto draws = DrawRow([&](int, int x) {
        device->UnbindTextures();
        DrawTexturedQuad(*otherPicture, x);
    });
    EXPECT_EQ(draws, 1u);
}

TEST_F(BatchBreaks, ARenderTargetDrawnAgainDrawsOnce)
{
    Render::Target* target = device->CreateRenderTarget(kQuadSize, kQuadSize, false, false, false);
    ASSERT_NE(target, nullptr);
    device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 255, 255));
    device->EndRenderToTarget();
    const auto draws = DrawRow([&](int, int x) { target->Draw(FPoint(float(x), 0.0f)); });
    EXPECT_EQ(draws, 1u);
    device->DeleteRenderTarget(target);
}

TEST_F(BatchBreaks, AlternatingTexturesStillDrawEachQuadInItsOwnColour)
{
    const auto draws = DrawRow([&](int i, int x) { DrawTexturedQuad(*(i % 2 ? otherPicture : picture), x); });
    EXPECT_EQ(draws, std::uint64_t(kQuads));
    EXPECT_NE(aloneColours.first, aloneColours.second);
}

}  // namespace
