// The texture matrix of a stage moves the coordinates of what the stage
// draws, whether it is set before or after the bind.
#include "fixtures/RenderTestSupport.h"

#include "render/gl/GlDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// 2 x 2, bottom row first: bottom-left red, bottom-right green, top-left
// blue, top-right white.
std::unique_ptr<RenderTest::MemoryTexture> Quarters()
{
    const std::uint32_t argb[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::vector<std::uint8_t> pixels(16);
    std::memcpy(pixels.data(), argb, 16);
    auto texture = std::make_unique<RenderTest::MemoryTexture>(2, 2, 4, 1, true, std::move(pixels));
    texture->SetAddressMode(0);  // wrap, so that a shift brings the other side in
    texture->Upload(true);
    return texture;
}

class TextureMatrix : public RenderTest::DeviceTest {
protected:
    // The colours at the centres of the four quarters of a 64-unit square at
    // (x, 0) (bottom-left, bottom-right, top-left, top-right) are these,
    // within the blur of bilinear filtering.
    ::testing::AssertionResult QuartersAt(int x, const std::vector<std::uint32_t>& expected)
    {
        const std::uint32_t found[4] = {Pixel(x + 16, 16), Pixel(x + 48, 16), Pixel(x + 16, 48), Pixel(x + 48, 48)};
        for (int i = 0; i < 4; ++i)
            if (!RenderTest::ColourNear(found[i], expected[i], 16))
                return RenderTest::ColourNear(found[i], expected[i], 16) << " in quarter " << i;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TextureMatrix, AFlippedAndAShiftedTextureDrawMirroredAndMoved)
{
    auto texture = Quarters();
    BeginFrame();
    device->SetTexturing(true);
    texture->Bind(0, 0);
    DrawRect(0, 0, 64, 64, 0xFFFFFFFF);

    device->SetMatrixMode(Render::kMatrixTexture0);  // after the bind: v to 1 - v
    device->PushMatrix();
    device->Translate(math::Vector3(0.0f, 1.0f, 0.0f));
    device->Scale(1.0f, -1.0f, 1.0f);
    DrawRect(100, 0, 64, 64, 0xFFFFFFFF);
    device->PopMatrix();

    device->LoadIdentity();  // before the bind: u shifted by half
    device->Translate(math::Vector3(0.5f, 0.0f, 0.0f));
    device->SetMatrixMode(Render::kMatrixWorld);
    texture->Bind(0, 0x0202);
    DrawRect(200, 0, 64, 64, 0xFFFFFFFF);

    device->SetMatrixMode(Render::kMatrixTexture0);
    device->LoadIdentity();
    device->SetMatrixMode(Render::kMatrixWorld);
    DrawRect(300, 0, 64, 64, 0xFFFFFFFF);
    EndFrame();

    const std::vector<std::uint32_t> plain = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::vector<std::uint32_t> flipped = {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00};
    const std::vector<std::uint32_t> shifted = {0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF};
    EXPECT_TRUE(QuartersAt(0, plain));
    EXPECT_TRUE(QuartersAt(100, flipped));
    EXPECT_TRUE(QuartersAt(200, shifted));
    EXPECT_TRUE(QuartersAt(300, plain)) << "the identity again draws as stored";
    texture->Release();
}

TEST_F(TextureMatrix, TheStageUsesItsMatrixOnlyWhileItIsNotTheIdentity)
{
    auto texture = Quarters();
    texture->Bind(0, 0);
    auto flags = [this] {
        return device->GetGlDevice()->GetTextureStageState(0, Render::Gl::StageState::TextureTransformFlags);
    };
    EXPECT_EQ(flags(), Render::Gl::TextureTransform::Disable);
    device->SetMatrixMode(Render::kMatrixTexture0);
    device->ScaleUniform(2.0f);
    EXPECT_NE(flags(), Render::Gl::TextureTransform::Disable);
    device->LoadIdentity();
    EXPECT_EQ(flags(), Render::Gl::TextureTransform::Disable);
    device->SetMatrixMode(Render::kMatrixWorld);

    texture->Bind(0, 0x10202);  // projective coordinates keep their projected transform
    EXPECT_EQ(flags(), Render::Gl::TextureTransform::Count4 | Render::Gl::TextureTransform::Projected);
    texture->Release();
}

}  // namespace
