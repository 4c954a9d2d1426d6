// Draws a decoded texture through the GL device and compares the pixels read
// back with a reviewed picture in this folder.
#include "fixtures/PictureWriters.h"
#include "fixtures/ReviewedPicture.h"
#include "fixtures/RenderTestSupport.h"
#include "render/DrawHelpers.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "render/Texture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;  // the compared square at the bottom-left of the screen, in pixels
// Largest difference allowed in any colour channel of any pixel.
constexpr int kTolerance = 2;

// 64 x 64, top row first: bottom-left quarter red, bottom-right green,
// top-left blue at half alpha, top-right white with a black band along its
// top edge, so that turns and fades are told apart.
std::vector<uint8_t> SourcePixels()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool top = y < 32, right = x >= 32;
            uint8_t r = 0, g = 0, b = 0, a = 255;
            if (!top && !right)
                r = 255;
            else if (!top)
                g = 255;
            else if (!right)
                b = 255, a = 128;
            else if (y >= 6)
                r = g = b = 255;
            pixels.insert(pixels.end(), {r, g, b, a});
        }
    return pixels;
}

class TextureReadBack : public RenderTest::DeviceTest {};

TEST_F(TextureReadBack, TurnedTintedFadedTextureMatchesTheReviewedPicture)
{
    // The result is kept beside the test binary for review when it differs.
    TestSupport::TempDir dir;
    PictureWriters::WritePng(dir.File("source.png"), 64, 64, PNG_COLOR_TYPE_RGBA, 8, SourcePixels());
    Render::Texture source;
    source.Load(dir.File("source.png"));
    source.Upload(true);

    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(0, 0, 64, 255));
    FillRect(0, 0, kSize, kSize);
    device->SetCurrentColor(Color());
    device->SetTexturing(true);
    device->SetAlphaBlending(true);
    device->SetBlendMode(0);
    source.Draw(IPoint(64, 64));                            // upright, untouched
    Render::PushColor(Color::FromRGBA(255, 200, 128, 255));  // tinted
    Render::PushAlpha(0.75f);                               // and faded to alpha 191
    source.DrawTurned(IPoint(4, 4), 1);                     // a quarter turn clockwise
    Render::PopAlpha();
    Render::PopColor();
    EndFrame();
    const std::vector<uint32_t> screen = ReadBackBuffer();
    source.Release();

    std::vector<uint32_t> actual;
    for (int y = 0; y < kSize; ++y)
        actual.insert(actual.end(), screen.begin() + std::ptrdiff_t(y) * backBufferWidth,
                      screen.begin() + std::ptrdiff_t(y) * backBufferWidth + kSize);
    const int worst = RenderTest::CompareWithReviewedPicture(actual, kSize, kSize, "engine/tests/render/ReadBack", kTolerance);
    ASSERT_GE(worst, 0) << "no reviewed picture of that size; what was drawn is kept as ReadBack.actual.png";
    EXPECT_LE(worst, kTolerance) << "largest channel difference; what was drawn is kept as ReadBack.actual.png";
}

}  // namespace
