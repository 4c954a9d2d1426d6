/*
 * Copies the device's back buffer into system memory and encodes it with libpng. CaptureFrame
 * fetches the pixels through a temporary surface that it releases itself, then hands them to
 * WritePng. Any step that fails makes the result false.
 */
#include "FrameCapture.h"

#include "render/RenderDeviceImpl.h"
#include "render/gl/GlDevice.h"
#include "render/gl/GlSurface.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Expects width * height * 4 bytes, rows from the top down with no padding between them.
bool WritePng(const std::string& fileName, int width, int height, const std::vector<std::uint8_t>& topDownBgra)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool written = false;
    // libpng reports an error by jumping back here with a non-zero value; the block is then left,
    // "written" stays false and the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The header announces RGB while the memory holds blue first, so libpng has to swap the
        // order as it writes.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);  // the fourth byte of each pixel is dropped
        // At a width of 800, row 2 starts at byte 2 * 800 * 4 = 6400.
        for (int row = 0; row < height; ++row)
            png_write_row(png, &topDownBgra[std::size_t(row) * std::size_t(width) * 4]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed in either case; it also writes out what is
    // still buffered, so a full disk may show only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool CaptureFrame(const std::string& fileName)
{
    using namespace Render::Gl;
    auto* device = dynamic_cast<Render::RenderDeviceImpl*>(Render::device);
    Device* gl = device ? device->GetGlDevice() : nullptr;
    if (!gl)
        return false;
    Surface* back = nullptr;
    gl->GetBackBuffer(back);
    if (!back)
        return false;
    const int width = int(back->GetDesc().width), height = int(back->GetDesc().height);
    Surface* copy = nullptr;
    if (gl->CreateOffscreenPlainSurface(width, height, back->GetDesc().format, Pool::SystemMem, copy) != Err::Ok)
        return false;
    const bool read = gl->GetRenderTargetData(back, copy) == Err::Ok;
    // The bytes are copied out so that the surface can be released before the file is written.
    std::vector<std::uint8_t> pixels(copy->Memory().begin(), copy->Memory().end());
    copy->Release();
    return read && WritePng(fileName, width, height, pixels);
}
