// Combined textures: colour and alpha from two pictures, bound to two stages.
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ReviewedPicture.h"
#include "render/CombinedTexture.h"
#include "render/DrawHelpers.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kSize = 64;

// Colour: left half yellow, right half magenta, opaque (the alpha picture
// decides). Alpha ("!a"): the bottom half opaque on the left and half
// transparent on the right, the top half transparent. Rows top first.
void WritePictures(const TestSupport::TempDir& dir)
{
    std::vector<uint8_t> colour, alpha;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool right = x >= kSize / 2, top = y < kSize / 2;
            // The colour picture is opaque throughout, so transparency seen on the screen can come
            // only from the other picture.
            colour.insert(colour.end(), {255, uint8_t(right ? 0 : 255), uint8_t(right ? 255 : 0), 255});
            // Black in the colour channels, so that colour taken from this picture by mistake
            // would show. Alpha is 0 in the top half, then 128 on the right and 255 on the left.
            alpha.insert(alpha.end(), {0, 0, 0, uint8_t(top ? 0 : right ? 128 : 255)});
        }
    PictureWriters::WritePng(dir.File("pic.png"), kSize, kSize, PNG_COLOR_TYPE_RGBA, 8, colour);
    // The loader is given pic.png alone and finds this one by its name, so the two names have to
    // stay matched.
    PictureWriters::WritePng(dir.File("pic!a.png"), kSize, kSize, PNG_COLOR_TYPE_RGBA, 8, alpha);
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share a suite name.
class CombinedTextureReadBack : public RenderTest::DeviceTest {};

TEST(CombinedTexture, BindsColourToStageZeroAndAlphaToStageOneWhateverIsAsked)
{
    RecordingDevice device;
    Render::CombinedTexture texture;
    int colour = 0, alpha = 0;
    // The handles are addresses of plain ints: the recording device notes the binds, and the
    // handles need only be non-null and distinct. They must not be used as real textures.
    texture.colourHandle = texture.deviceHandle = reinterpret_cast<Render::Gl::Texture*>(&colour);
    texture.alphaHandle = reinterpret_cast<Render::Gl::Texture*>(&alpha);
    // Stage 3 and mode 7 are asked for and both are ignored.
    texture.Bind(3, 7);
    ASSERT_EQ(device.binds.size(), 2u);
    EXPECT_EQ(device.binds[0].stage, 0);
    EXPECT_EQ(device.binds[0].mode, 0);
    EXPECT_EQ(device.binds[1].stage, 1);
    EXPECT_EQ(device.binds[1].mode, Render::kCombineModulate) << "alpha = current x alpha picture, colour passed on";
    // Binding the alpha picture must not leave its handle behind as the texture's own.
    EXPECT_EQ(texture.deviceHandle, texture.colourHandle);

    texture.alphaHandle = nullptr;
    device.binds.clear();
    texture.Bind(0, 0);
    EXPECT_EQ(device.binds.size(), 1u) << "without an alpha surface only the colour is bound";
}

TEST_F(CombinedTextureReadBack, TheAlphaPictureShows)
{
    TestSupport::TempDir dir;
    WritePictures(dir);
    Render::CombinedTexture texture;
    texture.path = dir.File("pic.png");
    texture.Load(std::string());
    ASSERT_NE(texture.alphaHandle, nullptr);
    EXPECT_EQ(texture.pixelType, 2) << "the colour goes up without alpha of its own";
    // 64 * 64 = 4096, one for each pixel.
    EXPECT_EQ(texture.extraMemory, kSize * kSize);

    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(0, 0, 64, 255));
    // A dark blue ground under both copies, so that transparent and half transparent parts can be
    // told from black.
    FillRect(0, 0, 2 * kSize, kSize);
    device->SetCurrentColor(Color());
    device->SetTexturing(true);
    device->SetAlphaBlending(true);
    device->SetBlendMode(0);
    texture.Draw(IPoint(0, 0));
    Render::PushAlpha(0.5f);
    texture.Draw(IPoint(kSize, 0));  // faded: the current alpha still counts
    Render::PopAlpha();
    EndFrame();

    // Pixel counts y from the bottom: (10, 10) lies in the picture's lower left quarter, (50, 10)
    // in the lower right and (10, 50) in the transparent top half.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(10, 10), 0xFFFF00, 2)) << "opaque yellow";
    // Red is 255 * 128 / 255 = 128 (0x80); blue is 128 plus the ground's 64 * 127 / 255 = 32,
    // together 160 (0xA0).
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(50, 10), 0x8000A0, 3)) << "magenta half over the blue";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(10, 50), 0x000040, 2)) << "transparent";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(kSize + 10, 10), 0x808020, 3)) << "yellow faded to half";
    const std::vector<uint32_t> screen = ReadBackBuffer();
    std::vector<uint32_t> actual;
    // The read-back holds whole rows of the back buffer, so the first 2 * kSize pixels of each of
    // the first kSize rows are cut out: both copies side by side.
    for (int y = 0; y < kSize; ++y)
        actual.insert(actual.end(), screen.begin() + std::ptrdiff_t(y) * backBufferWidth,
                      screen.begin() + std::ptrdiff_t(y) * backBufferWidth + 2 * kSize);
    // The result is negative when there is no picture to compare with, otherwise the largest
    // difference found; hence the two checks below.
    const int worst =
        RenderTest::CompareWithReviewedPicture(actual, 2 * kSize, kSize, "engine/tests/render/CombinedAlpha", 3);
    EXPECT_GE(worst, 0) << "no reviewed picture; what was drawn is kept as CombinedAlpha.actual.png";
    EXPECT_LE(worst, 3) << "what was drawn is kept as CombinedAlpha.actual.png";
    texture.Release();
    EXPECT_EQ(texture.alphaHandle, nullptr);
}

TEST_F(CombinedTextureReadBack, WithoutItsAlphaPictureTheColourDrawsAlone)
{
    TestSupport::TempDir dir;
    WritePictures(dir);
    // Taken away before Load, which then has to go on with the colour picture alone.
    std::filesystem::remove(dir.File("pic!a.png"));
    LogCapture log;
    Render::CombinedTexture texture;
    texture.Load(dir.File("pic.png"));
    EXPECT_EQ(texture.alphaHandle, nullptr);
    BeginFrame();
    device->SetTexturing(true);
    device->SetAlphaBlending(true);
    texture.Draw(IPoint(0, 0));
    EndFrame();
    // The same spot is transparent when the alpha picture is there.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(10, 50), 0xFFFF00, 2)) << "opaque everywhere";
    texture.Release();
}

}  // namespace
