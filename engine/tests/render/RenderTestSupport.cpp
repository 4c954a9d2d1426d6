/*
 * Runs the render tests on a real device in its own window and hands them the pixels that result.
 * Open builds window and device and notes the GL error count, which TearDown compares at the end.
 * Tests draw between BeginFrame and EndFrame, then read back through ReadBackBuffer, on which both
 * Pixel and SaveBackBuffer rest. Textures made here copy their bytes into the one shared pixel
 * buffer when loaded, so a later load overwrites an earlier one's pixels there.
 */
#include "RenderTestSupport.h"

#include "core/Vector3.h"
#include "render/ImageData.h"
#include "render/gl/GlCheck.h"
#include "render/gl/GlDevice.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RenderTest {

MemoryTexture::MemoryTexture(int width, int height, int bytesPerPixel, int pixelType, bool hasAlpha,
                             std::vector<std::uint8_t> pixels)
    : picture(std::move(pixels))
{
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.bytesPerPixel = static_cast<std::uint32_t>(bytesPerPixel);
    image.pixelType = pixelType;
    image.hasAlpha = hasAlpha;
    surfaceWidth = width;
    surfaceHeight = height;
    name = "memory";
    // A virtual call made in a constructor runs this class's own Load, not that of a class derived
    // from it. The count of loads is therefore 1 after construction.
    Load(std::string());
}

void MemoryTexture::Load(const std::string&)
{
    // The path is ignored. The shared buffer must have room for the whole picture, as no size is
    // checked here.
    std::memcpy(Render::SharedPixelBuffer(), picture.data(), picture.size());
    ++loads;
}

std::unique_ptr<MemoryTexture> SolidTexture(int width, int height, std::uint32_t argb)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Copies the colour as it lies in memory, which on a little-endian machine is blue, green,
    // red, alpha: 0xFF00FF00 becomes 00 FF 00 FF.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], &argb, 4);
    return std::make_unique<MemoryTexture>(width, height, 4, 1, true, std::move(pixels));
}

void DeviceTest::Open(int width, int height, bool windowed)
{
    // On reopening, the texture goes before the device that holds it, and the device before its
    // window. UseColourOnly makes a new white texture when it is next needed.
    if (white)
        white->Release();
    white.reset();
    if (device)
        device->Shutdown();
    device.reset();
    window.reset();
    std::string error;
    window = Platform::NativeWindow::Create("render test", width, height, error);
    ASSERT_TRUE(window) << error;
    device = std::make_unique<Render::RenderDeviceImpl>();
    if (!previousDevice)
        previousDevice = Render::device;
    Render::device = device.get();
    // Taken before the device is set up, so that errors during the set-up count against the test
    // too.
    glErrorsBefore = Render::Gl::GetGlErrorCount();
    device->InitOnWindow(*window, windowed, width, height);
    ASSERT_NE(device->GetGlDevice(), nullptr);
    // ReadBackBuffer and Pixel compute their offsets from these, so they must match the size the
    // device was opened with.
    backBufferWidth = width;
    backBufferHeight = height;
}

void DeviceTest::TearDown()
{
    // Compared before anything is released, so it covers the time from opening to the end of the
    // test's body.
    EXPECT_EQ(Render::Gl::GetGlErrorCount(), glErrorsBefore) << "GL errors were logged";
    if (white)
        white->Release();
    white.reset();
    if (device)
        device->Shutdown();
    if (previousDevice)
        Render::device = previousDevice;
    device.reset();
    window.reset();
}

void DeviceTest::BeginFrame()
{
    device->ResetViewport();
    device->BeginScene();
    device->SetFullViewport();
    device->BeginScreenSpace();
}

void DeviceTest::EndFrame()
{
    // Closes in the reverse order of BeginFrame: screen space lies inside the scene.
    device->EndScreenSpace();
    device->EndScene();
}

std::vector<std::uint32_t> DeviceTest::ReadBackBuffer()
{
    using namespace Render::Gl;
    Device* gl = device->GetGlDevice();
    Surface* back = nullptr;
    gl->GetBackBuffer(back);
    Surface* copy = nullptr;
    // The pixels go through a surface in system memory, made in the back buffer's format and size
    // so that the data can be copied over unchanged.
    EXPECT_EQ(gl->CreateOffscreenPlainSurface(backBufferWidth, backBufferHeight, back->GetDesc().format, Pool::SystemMem,
                                              copy),
              Err::Ok);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(backBufferWidth) * backBufferHeight);
    EXPECT_EQ(gl->GetRenderTargetData(back, copy), Err::Ok);
    // Surfaces run top-down; the result runs bottom-up.
    for (int row = 0; row < backBufferHeight; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * backBufferWidth],
                    copy->Memory().data() + static_cast<std::size_t>(backBufferHeight - 1 - row) * backBufferWidth * 4,
                    static_cast<std::size_t>(backBufferWidth) * 4);
    copy->Release();
    return pixels;
}

std::uint32_t DeviceTest::Pixel(int x, int yFromBottom)
{
    // Each call reads back the whole buffer, so use ReadBackBuffer for many pixels. The position
    // is not checked and must lie inside: (10, 20) at width 1024 is index 20490.
    return ReadBackBuffer()[static_cast<std::size_t>(yFromBottom) * backBufferWidth + x] & 0xFFFFFF;
}

void DeviceTest::SaveBackBuffer(const std::string& path)
{
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value; the writing is then
    // skipped and the clean-up below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, backBufferWidth, backBufferHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The pixels lie in memory as blue, green, red, alpha, while PNG stores red first.
        png_set_bgr(png);
        // Counts down because PNG wants the top row first and the pixels start at the bottom.
        for (int row = backBufferHeight - 1; row >= 0; --row)
            png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<std::size_t>(row) * backBufferWidth]));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void DeviceTest::UseColourOnly()
{
    if (!white) {
        white = SolidTexture(1, 1, 0xFFFFFFFF);
        white->Upload(true);
    }
    // The order matters: the texture is bound first and texturing is turned off last.
    white->Bind(0, 0);
    device->SetTexturing(false);
}

void DeviceTest::FillRect(float x, float y, float width, float height)
{
    DrawRect(x, y, width, height, device->GetCurrentColorArgb());
}

void DeviceTest::DrawRect(float x, float y, float width, float height, std::uint32_t argb, float uEnd, float vEnd)
{
    // Bottom-left, bottom-right, top-left, top-right, the order in which DrawQuadAltUV spreads its
    // texture ranges.
    const math::Vector3 corners[4] = {
        {x, y, 0.0f}, {x + width, y, 0.0f}, {x, y + height, 0.0f}, {x + width, y + height, 0.0f}};
    device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], argb, argb, argb, argb, 0.0f, uEnd, 0.0f,
                          vEnd);
}

::testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // Goes through blue, green and red, leaving alpha out. With tolerance 8, red 0xF7 passes for
    // 0xFF and 0xF6 fails.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "colour 0x%06X, expected 0x%06X (tolerance %d)", actual & 0xFFFFFF,
                          expected & 0xFFFFFF, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace RenderTest
