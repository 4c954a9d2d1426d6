/*
 * Tests drawing in screen space on a 1024 x 768 device, where one logical unit is one pixel and
 * rows count from the bottom. Some tests draw between BeginFrame and EndFrame and then read the
 * back buffer; others set a projection, viewport or transform and query the device for the result.
 * The pixel-exact expectations rest on the projection's half-pixel shift, which one of the tests
 * pins down by its matrix elements.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/gl/GlDevice.h"

#include <functional>

using RenderTest::DeviceTest;

namespace {

using ScreenSpace = DeviceTest;

TEST_F(ScreenSpace, AQuadCoversExactlyItsPixelsCountedFromTheBottom)
{
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(255, 255, 255, 255));
    FillRect(10, 20, 100, 100);
    EndFrame();
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    int covered = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // A start of 10 and a size of 100 cover columns 10 to 109, and a start of 20 covers
            // rows 20 to 119; the end coordinates 110 and 120 are outside.
            const bool inside = x >= 10 && x <= 109 && y >= 20 && y <= 119;
            const std::uint32_t colour = pixels[static_cast<std::size_t>(y) * 1024 + x] & 0xFFFFFF;
            if (colour == 0xFFFFFF)
                ++covered;
            // ASSERT rather than EXPECT: the first wrong pixel ends the test, where a misplaced
            // quad could otherwise report thousands of failures.
            ASSERT_EQ(colour, inside ? 0xFFFFFFu : 0u) << "at column " << x << ", row " << y;
        }
    }
    EXPECT_EQ(covered, 100 * 100);
}

TEST_F(ScreenSpace, OrthoProjectionPutsWholeCoordinatesOnPixelEdges)
{
    // A pixel is 2/1024 wide in clip space, so x = 0 lands half a pixel left of -1, at -1 - 1/1024
    // = -1025/1024. In y the shift is half a pixel up: -1 + 1/768 = -767/768. The far corner is
    // moved by the same amounts, which shows that the scale is untouched.
    device->SetOrthoProjection(1024, 768, -1000, 1000);
    const math::Matrix4 p = device->GetProjectionMatrix();
    // (0, 0) and (1024, 768) in clip space.
    EXPECT_FLOAT_EQ(p.m[12], -1025.0f / 1024);
    EXPECT_FLOAT_EQ(p.m[13], -767.0f / 768);
    EXPECT_FLOAT_EQ(1024 * p.m[0] + p.m[12], 1023.0f / 1024);
    EXPECT_FLOAT_EQ(768 * p.m[5] + p.m[13], 769.0f / 768);
    EXPECT_FLOAT_EQ(device->GetNearPlane(), -1000.0f);
    EXPECT_FLOAT_EQ(device->GetFarPlane(), 1000.0f);
}

TEST_F(ScreenSpace, BeginAndEndRestoreTheMatricesAndLeaveTheWorldMode)
{
    // The projection mode is selected first, so that the world mode seen after BeginScreenSpace
    // must come from that call.
    device->SetMatrixMode(Render::kMatrixProjection);
    const math::Matrix4 projection = device->GetProjectionMatrix();
    device->BeginScreenSpace();
    EXPECT_EQ(device->GetMatrixMode(), Render::kMatrixWorld);
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixWorld), 1);
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixProjection), 1);
    device->EndScreenSpace();
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixWorld), 0);
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixProjection), 0);
    // EndScreenSpace has to pop both stacks; a projection left behind would differ from the copy
    // taken before.
    EXPECT_FALSE(device->GetProjectionMatrix() != projection);
}

TEST_F(ScreenSpace, ViewportsMapLogicalUnitsIntoTheBackBuffer)
{
    device->SetViewport(100, 50, 200, 300);
    const IRect viewport = device->GetViewport();
    EXPECT_EQ(viewport, IRect(100, 50, 200, 300));
    device->ResetViewport();
    EXPECT_EQ(device->GetViewport(), IRect(0, 0, 1024, 768));
}

TEST_F(ScreenSpace, ALineDrawsInTheCurrentColour)
{
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(0, 255, 0, 255));
    // The half units put the line through the pixel centres of row 10, so that its row does not
    // hang on how an edge is rounded.
    const math::Vector3 from(10.5f, 10.5f, 0.0f), to(200.5f, 10.5f, 0.0f);
    device->DrawLine(&from, &to);
    EndFrame();
    EXPECT_EQ(Pixel(100, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(100, 12), 0u);
}

TEST_F(ScreenSpace, UnitsLieOnPixelsOnlyUnscaledUnturnedAndMovedByWholeUnits)
{
    struct Case {
        const char* what;
        std::function<void()> transform;
        bool onPixels;
    } cases[] = {
        {"the screen space", [] {}, true},
        {"moved by whole units", [this] { device->Translate(math::Vector3(3.0f, -7.0f, 0.0f)); }, true},
        {"moved by half a unit", [this] { device->Translate(math::Vector3(0.5f, 0.0f, 0.0f)); }, false},
        {"scaled", [this] { device->Scale(2.0f, 2.0f, 1.0f); }, false},
        {"turned", [this] { device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), 30.0f); }, false},
    };
    // The first case applies no transform, so it relies on the screen space that BeginFrame sets
    // up.
    BeginFrame();
    for (const Case& c : cases) {
        // The push and pop keep each transform from adding to the next: a half-unit move left in
        // place would spoil the later cases.
        device->PushMatrix();
        c.transform();
        EXPECT_EQ(device->MapsUnitsOntoPixels(), c.onPixels) << c.what;
        device->PopMatrix();
    }
    EndFrame();
}

TEST_F(ScreenSpace, APictureDrawnPixelForPixelShowsWhatItsLinearlyFilteredDrawShows)
{
    // Every texel its own colour, on a surface whose height is not a power of two.
    const int width = 64, height = 48;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    // A row is 64 * 4 = 256 bytes, so i / 256 is the row number and shifts the pattern by 11 a
    // row: byte 0 is 0, byte 1 is 37, byte 256 is 11. Each fourth byte is an alpha of 255.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i * 37 + i / 256 * 11) % 256);
    RenderTest::MemoryTexture picture(width, height, 4, 1, true, texels);
    picture.imageWidth = width;
    picture.imageHeight = height;
    picture.Upload(true);
    auto draw = [&](bool pixelForPixel) {
        BeginFrame();
        device->SetCurrentColor(Color());
        device->SetTexturing(true);
        if (pixelForPixel)
            picture.DrawPixelForPixel(IPoint(101, 203));
        else
            picture.Draw(IPoint(101, 203));
        EndFrame();
        return ReadBackBuffer();
    };
    const std::vector<std::uint32_t> linear = draw(false);
    // Without this the comparison below would not be known to exercise the pixel-for-pixel path.
    ASSERT_TRUE(picture.HoldsPicturePixelForPixel());
    EXPECT_EQ(draw(true), linear);
    // Column 110, row 205 lies 9 columns and 2 rows into the picture at (101, 203). Two empty
    // screens would also compare equal, and this rules them out.
    EXPECT_NE(linear[205 * 1024 + 110] & 0xFFFFFF, 0u) << "the picture is on the screen";
    picture.Release();
}

}  // namespace
