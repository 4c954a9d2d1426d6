#pragma once

#include "render/gl/GlTypes.h"

namespace Render::Gl {

// How a surface format is stored in GL: the sized internal format, the
// client format and type that match its bytes in memory, and the swizzle
// that gives formats without colour or alpha their Direct3D reading.
struct GlFormat {
    int internalFormat = 0;
    unsigned format = 0;
    unsigned type = 0;
    int swizzle[4] = {};
    bool compressed = false;
};

// decodeBlocks: block formats are stored as decoded 32-bit pixels.
GlFormat ToGlFormat(Format format, bool decodeBlocks);

}  // namespace Render::Gl
