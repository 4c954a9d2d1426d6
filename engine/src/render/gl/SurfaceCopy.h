#pragma once

#include "render/gl/GlTypes.h"

#include <cstdint>
#include <vector>

namespace Render::Gl {

class Surface;

// The whole surface as packed BGRA pixels, rows in memory order.
Result ReadSurfaceBgra(Surface& surface, std::vector<std::uint8_t>& bgra);

// Copies one surface into another of any size and format: the pixels are
// converted and resampled (bilinear) to the destination's size, and
// compressed when the destination is block-compressed. The destination is a
// texture level or a system-memory surface.
Result LoadSurfaceFromSurface(Surface* destination, Surface* source);

}  // namespace Render::Gl
