/*
 * Maps a surface format to the GL storage, transfer layout and swizzle that textures are
 * allocated, uploaded and read with. Callers must pass the same decodeBlocks for allocation and
 * upload, since it decides whether a block format is stored compressed or as 32-bit pixels.
 */
#include "render/gl/GlFormats.h"

#include <epoxy/gl.h>

namespace Render::Gl {

namespace {

GlFormat Make(int internalFormat, unsigned format, unsigned type, int r, int g, int b, int a)
{
    GlFormat gl;
    gl.internalFormat = internalFormat;
    gl.format = format;
    gl.type = type;
    gl.swizzle[0] = r;
    gl.swizzle[1] = g;
    gl.swizzle[2] = b;
    gl.swizzle[3] = a;
    return gl;
}

GlFormat Compressed(int internalFormat)
{
    // Format and type stay 0 because GL's compressed uploads take the internal format in their
    // place.
    GlFormat gl = Make(internalFormat, 0, 0, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
    gl.compressed = true;
    return gl;
}

}  // namespace

GlFormat ToGlFormat(Format format, bool decodeBlocks)
{
    const int R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA;
    switch (format) {
    case Format::X8R8G8B8:
        return Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R, G, B, GL_ONE);
    case Format::R5G6B5:
        return Make(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, R, G, B, GL_ONE);
    // The REV type puts the first BGRA component in the lowest bits, so alpha is the top bit:
    // 0x8000 is opaque black.
    case Format::A1R5G5B5:
        return Make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, R, G, B, A);
    case Format::A4R4G4B4:
        return Make(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, R, G, B, A);
    // The single byte lives in red and is read back as alpha, so 0x80 samples as (0, 0, 0, 0.5).
    case Format::A8:
        return Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, R);
    case Format::L8:
        return Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, R, R, R, GL_ONE);
    case Format::A8L8:
        return Make(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, R, R, R, G);
    case Format::Dxt1:
    case Format::Dxt3:
    case Format::Dxt5:
        // Leaves the switch for the 32-bit layout at the end, which matches the pixels
        // ConvertToBgra produces.
        if (decodeBlocks)
            break;
        return Compressed(format == Format::Dxt1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                          : format == Format::Dxt3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                   : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    case Format::D16:
        return Make(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, R, G, B, A);
    default:
        break;
    }
    return Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R, G, B, A);
}

}  // namespace Render::Gl
