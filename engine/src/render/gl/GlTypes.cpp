/*
 * Derives the memory layout of pixel formats and their printable names. RowPitch and RowCount
 * share one notion of a row, a line of pixels or a line of 4x4 blocks, so their product is the
 * byte size of a packed image.
 */
#include "render/gl/GlTypes.h"

namespace Render::Gl {

bool IsBlockCompressed(Format format)
{
    return format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
}

int BytesPerPixel(Format format)
{
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R5G6B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8L8:
    case Format::D16:
        return 2;
    case Format::A8:
    case Format::L8:
        return 1;
    // Block formats, which have no whole number of bytes per pixel, and Unknown end here, so
    // RowPitch of Unknown is 0 as well.
    default:
        return 0;
    }
}

int BlockBytes(Format format)
{
    if (format == Format::Dxt1)
        return 8;
    return IsBlockCompressed(format) ? 16 : 0;
}

int RowPitch(Format format, int width)
{
    // A partly covered block still takes its full size: a Dxt1 row 5 pixels wide needs (5 + 3) / 4
    // = 2 blocks, 16 bytes.
    if (IsBlockCompressed(format))
        return ((width + 3) / 4) * BlockBytes(format);
    return width * BytesPerPixel(format);
}

int RowCount(Format format, int height)
{
    return IsBlockCompressed(format) ? (height + 3) / 4 : height;
}

const char* FormatName(Format format)
{
    switch (format) {
    case Format::A8R8G8B8: return "D3DFMT_A8R8G8B8";
    case Format::X8R8G8B8: return "D3DFMT_X8R8G8B8";
    case Format::R5G6B5: return "D3DFMT_R5G6B5";
    case Format::A1R5G5B5: return "D3DFMT_A1R5G5B5";
    case Format::A4R4G4B4: return "D3DFMT_A4R4G4B4";
    case Format::A8: return "D3DFMT_A8";
    case Format::L8: return "D3DFMT_L8";
    case Format::A8L8: return "D3DFMT_A8L8";
    case Format::Dxt1: return "D3DFMT_DXT1";
    case Format::Dxt3: return "D3DFMT_DXT3";
    case Format::Dxt5: return "D3DFMT_DXT5";
    case Format::D16: return "D3DFMT_D16";
    default: return "D3DFMT_UNKNOWN";
    }
}

}  // namespace Render::Gl
