/*
 * Checks that a back buffer looks the same to its user whether it is the window's own framebuffer
 * or an offscreen one. DrawFrame paints a picture in which a flipped axis or a reversed winding
 * shows, Read fetches a surface with the top row first, and ExpectFrame compares the two. Create
 * and Reset record the size that these helpers work with, so they come first. The size asked for,
 * against that of the window, decides which of the two paths is taken.
 */
#include "platform/NativeWindow.h"
#include "render/gl/GlAdapter.h"
#include "render/gl/GlCheck.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Render::Gl;

namespace {

constexpr int kWindowWidth = 64, kWindowHeight = 48;

class WindowBackBuffer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        window = Platform::NativeWindow::Create("back buffer test", kWindowWidth, kWindowHeight, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(adapter.Open(*window, error)) << error;
        errorsBefore = GetGlErrorCount();
    }
    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(GetGlErrorCount(), errorsBefore);
    }
    // Zero samples means no multisampling, which a back buffer needs to be the window itself.
    static PresentParameters Params(int width, int height, int samples = 0)
    {
        PresentParameters params;
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.multiSampleType = samples;
        return params;
    }
    void Create(int width, int height)
    {
        ASSERT_EQ(adapter.CreateDevice(Params(width, height), device), Err::Ok);
        // Recorded only after the device was created, as the assertion leaves the function on
        // failure. DrawFrame, Read and ExpectFrame depend on these two.
        this->width = width;
        this->height = height;
    }
    void Reset(int width, int height)
    {
        ASSERT_EQ(device->Reset(Params(width, height)), Err::Ok);
        this->width = width;
        this->height = height;
    }

    // Draws a frame whose rows and columns show every flip: the top half is
    // cleared green through a viewport; in the bottom half a clockwise quad
    // fills the left side red and a counter-clockwise one (culled) the right.
    void DrawFrame()
    {
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::ZEnable, 1);
        device->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(Cull::Ccw));
        device->SetFVF(0x002 | Fvf::Diffuse);  // x, y, z and colour
        ASSERT_EQ(device->BeginScene(), Err::Ok);
        // Clears the whole target before the viewport is narrowed, so the right side of the bottom
        // half has a known black.
        device->Clear(Clear::Target | Clear::ZBuffer, 0xFF000000, 1.0f, 0);
        Viewport half;
        half.width = width;
        half.height = height / 2;
        ASSERT_EQ(device->SetViewport(half), Err::Ok);
        // A clear stays within the viewport, so only the top half turns green. If rows were
        // counted from the wrong end, green would land at the bottom.
        device->Clear(Clear::Target, 0xFF00FF00, 1.0f, 0);
        half.y = height / 2;
        ASSERT_EQ(device->SetViewport(half), Err::Ok);
        struct V {
            float x, y, z;
            std::uint32_t colour;
        };
        // The corners reach to 2, past the edge of clip space at 1, so the quad would spill into
        // the green half if drawing were not cut off at the viewport.
        const V clockwise[6] = {{-2, 2, 0.5f, 0xFFFF0000}, {0, 2, 0.5f, 0xFFFF0000},  {-2, -2, 0.5f, 0xFFFF0000},
                                {0, 2, 0.5f, 0xFFFF0000},  {0, -2, 0.5f, 0xFFFF0000}, {-2, -2, 0.5f, 0xFFFF0000}};
        // Blue, so that a quad that is wrongly kept shows up against the black that is expected
        // there.
        const V counterClockwise[6] = {{0, 2, 0.5f, 0xFF0000FF},  {0, -2, 0.5f, 0xFF0000FF},
                                       {2, 2, 0.5f, 0xFF0000FF},  {2, 2, 0.5f, 0xFF0000FF},
                                       {0, -2, 0.5f, 0xFF0000FF}, {2, -2, 0.5f, 0xFF0000FF}};
        EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, clockwise, sizeof(V)), Err::Ok);
        EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, counterClockwise, sizeof(V)), Err::Ok);
        ASSERT_EQ(device->EndScene(), Err::Ok);
    }

    // The colour surface's pixels as 0x00RRGGBB, top row first.
    std::vector<std::uint32_t> Read(Surface* surface)
    {
        // The surface must have the recorded width and height, since the copy is made with that
        // size.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        Surface* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(width, height, Format::X8R8G8B8, Pool::SystemMem, copy), Err::Ok);
        EXPECT_EQ(device->GetRenderTargetData(surface, copy), Err::Ok);
        std::memcpy(pixels.data(), copy->Memory().data(), pixels.size() * 4);
        copy->Release();
        for (std::uint32_t& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    Surface* BackBuffer()
    {
        // Asked for anew on each call, so that no pointer is carried over a Reset.
        Surface* back = nullptr;
        device->GetBackBuffer(back);
        return back;
    }

    // Checks the frame of DrawFrame, rows counted from the top.
    void ExpectFrame(const std::vector<std::uint32_t>& pixels)
    {
        // The columns are the middles of the left and right halves, and the rows are the first and
        // last of each half. At 64 x 48 that is columns 16 and 48, rows 0, 23, 24 and 47, so a
        // shift by a single row fails.
        const int left = width / 4, right = 3 * width / 4;
        auto at = [&](int x, int row) { return pixels[static_cast<std::size_t>(row) * width + x]; };
        for (int row : {0, height / 2 - 1}) {
            EXPECT_EQ(at(left, row), 0x00FF00u) << "row " << row;
            EXPECT_EQ(at(right, row), 0x00FF00u) << "row " << row;
        }
        for (int row : {height / 2, height - 1}) {
            EXPECT_EQ(at(left, row), 0xFF0000u) << "row " << row;
            EXPECT_EQ(at(right, row), 0x000000u) << "row " << row;
        }
    }

    std::unique_ptr<Platform::NativeWindow> window;
    Adapter adapter;
    std::unique_ptr<Device> device;
    unsigned errorsBefore = 0;
    int width = 0, height = 0;
};

// Moves one device between the two kinds of back buffer and ends where it began, so going back to
// the window is covered too. It resets the device directly, as nothing is drawn and the recorded
// size isn't needed.
TEST_F(WindowBackBuffer, IsTheWindowOnlyWhenSizesMatchWithoutMultisampling)
{
    Create(kWindowWidth, kWindowHeight);
    EXPECT_TRUE(device->BackBufferIsWindow());
    EXPECT_EQ(device->Reset(Params(kWindowWidth / 2, kWindowHeight / 2)), Err::Ok);
    EXPECT_FALSE(device->BackBufferIsWindow());
    // The multisampled case keeps the window's size, so only the samples can decide it. It is
    // skipped where the driver offers fewer than two.
    if (device->GetDriverInfo().maxSamples >= 2) {
        EXPECT_EQ(device->Reset(Params(kWindowWidth, kWindowHeight, 2)), Err::Ok);
        EXPECT_FALSE(device->BackBufferIsWindow());
    }
    EXPECT_EQ(device->Reset(Params(kWindowWidth, kWindowHeight)), Err::Ok);
    EXPECT_TRUE(device->BackBufferIsWindow());
}

TEST_F(WindowBackBuffer, DrawingIntoTheWindowReadsBackTopRowFirst)
{
    Create(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(device->BackBufferIsWindow());
    DrawFrame();
    ExpectFrame(Read(BackBuffer()));
    // The window's own framebuffer holds the frame bottom row first.
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
    // Reads framebuffer 0 straight through GL, past the device's own read path. This comes before
    // Present, because the content of the back buffer is undefined after a swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, window.data());
    // GL returns the bottom row first, so rows are swapped from both ends until they meet: at 64 x
    // 48 the offsets start at 0 and 3008, and 24 swaps turn the picture over.
    for (std::size_t top = 0, bottom = window.size() - width; top < bottom; top += width, bottom -= width)
        std::swap_ranges(window.begin() + top, window.begin() + top + width, window.begin() + bottom);
    for (std::uint32_t& pixel : window)
        pixel &= 0xFFFFFF;
    ExpectFrame(window);
    EXPECT_EQ(device->Present(), Err::Ok);
}

TEST_F(WindowBackBuffer, OffscreenBackBufferDrawsTheSameFrame)
{
    // At 32 x 24 the back buffer no longer matches the window, so Present has to bring a picture
    // of another size to it.
    Create(kWindowWidth / 2, kWindowHeight / 2);
    ASSERT_FALSE(device->BackBufferIsWindow());
    DrawFrame();
    ExpectFrame(Read(BackBuffer()));
    EXPECT_EQ(device->Present(), Err::Ok);
}

// Copies out of and into the back buffer keep the top row first on both paths.
TEST_F(WindowBackBuffer, CopiesKeepTheRowOrder)
{
    Create(kWindowWidth, kWindowHeight);
    for (const int divisor : {1, 2}) {
        SCOPED_TRACE(divisor == 1 ? "window" : "offscreen");
        // The fixture's Reset also updates the recorded size, so the same steps run at 64 x 48 and
        // then at 32 x 24.
        Reset(kWindowWidth / divisor, kWindowHeight / divisor);
        DrawFrame();
        Surface* target = nullptr;
        ASSERT_EQ(device->CreateRenderTarget(width, height, Format::X8R8G8B8, 0, 0, false, target), Err::Ok);
        // Null rectangles stand for the whole surface. The first copy checks reading from the back
        // buffer, the one below writing into it.
        ASSERT_EQ(device->StretchRect(BackBuffer(), nullptr, target, nullptr, Filter::Point), Err::Ok);
        ExpectFrame(Read(target));
        // The green top half copied over the bottom half of the back buffer.
        const PixelRect top{0, 0, width, height / 2}, bottom{0, height / 2, width, height};
        ASSERT_EQ(device->StretchRect(target, &top, BackBuffer(), &bottom, Filter::Point), Err::Ok);
        const std::vector<std::uint32_t> pixels = Read(BackBuffer());
        // The last row at a quarter of the width was red before the copy and must be green now.
        // The top row must still be green.
        EXPECT_EQ(pixels[static_cast<std::size_t>(height - 1) * width + width / 4], 0x00FF00u);
        EXPECT_EQ(pixels[width / 4], 0x00FF00u);
        target->Release();
    }
}

}  // namespace
