#pragma once

#include "core/math/Vector3.h"

namespace SceneGraph {

// An axis-aligned box in the coordinates of the vertices it was built from
// (no transform is ever applied to it). The empty box runs from +infinity to
// -infinity, so that the first point extended by makes it that point.
class BoundingBox {
public:
    BoundingBox() { Reset(); }

    void Reset();
    // Grows the box to hold the point.
    void Extend(const math::Vector3& point);
    // Extends by the other box's min, then by its max (an empty box makes
    // this one unbounded).
    void Merge(const BoundingBox& other);
    // True when the origin lies strictly inside, or the ray from it along
    // direction (any length) meets a face (edges included) at t >= 0; a min
    // face is tried only from its outside moving inwards, likewise a max face.
    bool IntersectsRay(const math::Vector3& origin, const math::Vector3& direction) const;

    math::Vector3 min;
    math::Vector3 max;
};

}  // namespace SceneGraph
