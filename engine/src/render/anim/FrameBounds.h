#pragma once

#include <cstdint>
#include <initializer_list>

namespace Render::Detail {

// Frame sizes and places (in frame descriptions, atlases and sheets) beyond
// this many pixels either way are damage: within it every sum and difference
// of a few of them stays far inside the int range.
constexpr int kMaxFrameExtent = 1 << 16;

inline bool WithinFrameExtent(std::initializer_list<std::int64_t> values)
{
    for (std::int64_t value : values)
        if (value < -kMaxFrameExtent || value > kMaxFrameExtent)
            return false;
    return true;
}

// Whether the rectangle [x, x + width) x [y, y + height) lies inside a
// picture of outerWidth x outerHeight, decided without adding to the
// numbers (any int may come from a file).
inline bool RectangleInside(int x, int y, int width, int height, int outerWidth, int outerHeight)
{
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x <= outerWidth - width && y <= outerHeight - height;
}

}  // namespace Render::Detail
