#pragma once

#include "core/math/FRect.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

namespace Render {

// The back-buffer pixels a drawing can reach: each point added is taken to
// clip space by a transform (row vectors, as the device's matrices are) and
// onto a viewport in pixels (y downwards), and widens the reach. A point at
// or behind the eye makes the reach unknown, as does adding none.
class PixelReach {
public:
    PixelReach(const math::Matrix4& toClip, const IRect& viewport);

    void Add(const math::Vector3& point);
    // The eight corners of a box.
    void AddBox(const math::Vector3& low, const math::Vector3& high);

    bool IsKnown() const { return known && added; }
    // Edges in pixels: x from the left, y from the top.
    const FRect& GetBounds() const { return bounds; }
    // Known and, grown by margin pixels on every side, inside rect.
    bool LiesWithin(const IRect& rect, float margin) const;
    // The whole pixels inside the reach, shrunk by margin pixels on every
    // side; empty when unknown or when nothing is left.
    IRect InnerPixels(float margin) const;

private:
    math::Matrix4 toClip;
    IRect viewport;
    FRect bounds;
    bool known = true;
    bool added = false;
};

}  // namespace Render
