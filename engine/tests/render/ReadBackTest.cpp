// Draws a decoded texture through the GL device and compares the pixels read
// back with a reviewed picture in this folder.
#include "PictureWriters.h"
#include "RenderTestSupport.h"
#include "render/DrawHelpers.h"
#include "render/ImageData.h"
#include "render/PixelFormats.h"
#include "render/Texture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// Top row first, red, green, blue, from 0xAARRGGBB pixels bottom row first.
std::vector<uint8_t> ToPngRows(const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> rgb;
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t p = argb[std::size_t(y) * kSize + x];
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    return rgb;
}

class TextureReadBack : public RenderTest::DeviceTest {};

}  // namespace

TEST_F(TextureReadBack, TurnedTintedFadedTextureMatchesTheReviewedPicture)
{
    // The result is kept beside the test binary for review when it differs.
    const std::string kept = std::filesystem::current_path().string() + "/ReadBack.actual.png";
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
    Render::ImageData expected;
    ASSERT_TRUE(expected.Load(std::string(std::getenv("QUILLAR_SOURCE_DIR")) +
                              "/engine/tests/render/ReadBack.expected.png"));
    ASSERT_EQ(expected.width, unsigned(kSize));
    ASSERT_EQ(expected.pixelType, Render::PixelType::P888);
    const uint8_t* want = Render::SharedPixelBuffer();  // blue, green, red, bottom row first
    int worst = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int((actual[i] >> (8 * c)) & 0xFF) - int(want[i * 3 + c])));
    if (worst > kTolerance)
        PictureWriters::WritePng(kept, kSize, kSize, PNG_COLOR_TYPE_RGB, 8, ToPngRows(actual));
    EXPECT_LE(worst, kTolerance) << "largest channel difference; the picture drawn is in " << kept;
}
