/*
 * Turns decoded video frames into a texture and draws it. The constructor fixes the surface size
 * and uploads a blank picture; UploadFrame then converts each frame into the shared pixel buffer
 * and copies it to the device, and DrawFrame draws what was copied last. The pixel buffer is
 * shared with other code, so conversion and copy must follow each other directly. A surface too
 * large for that buffer turns UploadFrame into a no-op.
 */
#include "render/YuvTexture.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/image/PixelFormats.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Render {

namespace {

// Colour contributions of the chroma samples in 16.16 fixed point, built once.
struct ConversionTables {
    // Indexed by the raw sample, 0 to 255; 128 means no colour and gives 0 in each table.
    int redFromV[256], greenFromV[256], greenFromU[256], blueFromU[256];

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            // Scaled adds 32768, half of 65536, to round to the nearest whole number: for 255, 127
            // * 113443 / 65536 is about 219.8 and is stored as 220.
            redFromV[i] = Scaled(i, 113443);
            greenFromV[i] = Scaled(i, 45744);
            greenFromU[i] = Scaled(i, 22020);
            blueFromU[i] = Scaled(i, 113508);
        }
    }

    // Shifting a negative value rounds down, as intended.
    static int Scaled(int i, int step) { return ((i - 128) * step + 32768) >> 16; }
};

const ConversionTables& Tables()
{
    static const ConversionTables tables;
    return tables;
}

uint8_t Clamped(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

bool IsFourTwoZero(const YuvFrame& frame)
{
    // Halves round up, so a 5 x 3 picture needs 3 x 2 chroma samples. This keeps c / 2 and r / 2
    // in ConvertFrame within the chroma planes at odd sizes.
    return frame.uvWidth == (frame.yWidth + 1) / 2 && frame.uvHeight == (frame.yHeight + 1) / 2;
}

}  // namespace

YuvTexture::YuvTexture(int offsetX, int offsetY, int width, int height) : offsetX(offsetX), offsetY(offsetY)
{
    SetDynamic(true);
    width = std::max(width, 0);
    height = std::max(height, 0);
    SetImageSize(width, height);
    SetSurfaceSize(math::RoundUpPowerOfTwo(width), math::RoundUpPowerOfTwo(height));
    image.width = uint32_t(surfaceWidth);
    image.height = uint32_t(surfaceHeight);
    image.bytesPerPixel = 4;
    image.pixelType = PixelType::P8888;
    image.hasAlpha = false;
    // Widened before multiplying, so that a huge surface cannot overflow and pass the check.
    const uint64_t bytes = uint64_t(surfaceWidth) * uint64_t(surfaceHeight) * 4;
    if (bytes > kSharedPixelBufferSize) {
        fits = false;
        Core::LogError("A video picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels does not fit the shared pixel buffer; its frames are not shown");
        image.width = image.height = 0;
        return;
    }
    // The shared buffer may hold another picture's pixels, so it is cleared before the first
    // upload. This also blanks the part of the surface outside the picture.
    std::memset(SharedPixelBuffer(), 0, std::size_t(bytes));
    Upload(false);
}

void YuvTexture::ScaleUVRectAt(math::Vector3& p0, math::Vector3& p1, math::Vector3& p2, math::Vector3& p3, FRect& uv)
{
    Texture::ScaleUVRectAt(p0, p1, p2, p3, uv);
    std::swap(uv.yStart, uv.yEnd);
}

void YuvTexture::ScaleUVRect(FRect& position, FRect& uv)
{
    Texture::ScaleUVRect(position, uv);
    // Swapped after the base call, so the base scales an unflipped rectangle.
    std::swap(uv.yStart, uv.yEnd);
}

bool YuvTexture::ConvertFrame(const YuvFrame& frame, uint8_t* pixels, int surfaceWidth, int surfaceHeight,
                              std::size_t capacity)
{
    if (!frame.y || !frame.u || !frame.v || frame.yWidth <= 0 || frame.yHeight <= 0 || !IsFourTwoZero(frame))
        return false;
    // With yWidth above 0, passing the first test also proves surfaceWidth positive, which the
    // unsigned casts rely on.
    if (frame.yWidth > surfaceWidth || frame.yHeight > surfaceHeight ||
        uint64_t(surfaceWidth) * uint64_t(frame.yHeight) * 4 > capacity)
        return false;
    const ConversionTables& t = Tables();
    const std::size_t pitch = std::size_t(surfaceWidth) * 4;
    for (int r = 0; r < frame.yHeight; ++r) {
        const unsigned char* yRow = frame.y + std::ptrdiff_t(r) * frame.yStride;
        // Two picture rows share one chroma row: rows 0 and 1 read row 0, rows 2 and 3 read row 1.
        const unsigned char* uRow = frame.u + std::ptrdiff_t(r / 2) * frame.uvStride;
        const unsigned char* vRow = frame.v + std::ptrdiff_t(r / 2) * frame.uvStride;
        uint8_t* out = pixels + std::size_t(r) * pitch;
        for (int c = 0; c < frame.yWidth; ++c, out += 4) {
            const int y = yRow[c], u = uRow[c / 2], v = vRow[c / 2];
            // Sums can leave the byte range: y = 255 with a red part of 220 makes 475 and is cut
            // to 255.
            out[0] = Clamped(y + t.blueFromU[u]);
            out[1] = Clamped(y - t.greenFromU[u] - t.greenFromV[v]);
            out[2] = Clamped(y + t.redFromV[v]);
        }
    }
    return true;
}

void YuvTexture::UploadFrame(const YuvFrame& frame)
{
    if (!fits)
        return;
    // Must come before the conversion, so that the frame is the last thing written to the shared
    // buffer before the copy.
    if (NeedsUpload()) {
        Release();
        Upload(false);
    }
    if (!ConvertFrame(frame, SharedPixelBuffer(), surfaceWidth, surfaceHeight, kSharedPixelBufferSize)) {
        if (refusalLogged)
            return;
        refusalLogged = true;
        Core::LogError("A video frame of " + std::to_string(frame.yWidth) + " x " + std::to_string(frame.yHeight) +
                       " pixels does not fit its texture of " + std::to_string(surfaceWidth) + " x " +
                       std::to_string(surfaceHeight) + " or is not 4:2:0; it is not shown");
        return;
    }
    CopyPixelBuffer();
}

void YuvTexture::DrawFrame(int x, int y, int width, int height)
{
    Bind(0, 0);
    // The vertical coordinates go in as vScale, then 0, which flips the picture; the scales leave
    // out the surface's padding.
    DrawRectXYWH(x - offsetX, y - offsetY, width, height, 0.0f, uScale, vScale, 0.0f);
}

}  // namespace Render
