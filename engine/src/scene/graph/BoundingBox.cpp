/*
 * Grows a box point by point and tests rays against its six faces, using the min and max that
 * Reset turns inside out for an empty box.
 */
#include "scene/graph/BoundingBox.h"

namespace SceneGraph {

namespace {

float Component(const math::Vector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

void BoundingBox::Reset()
{
    const float infinity = math::Infinity();
    min = math::Vector3(infinity);
    max = math::Vector3(-infinity);
}

void BoundingBox::Extend(const math::Vector3& p)
{
    // Both sides are tested without an else, because the first point put into an empty box must
    // become its min and its max.
    if (p.x > max.x)
        max.x = p.x;
    if (p.x < min.x)
        min.x = p.x;
    if (p.y > max.y)
        max.y = p.y;
    if (p.y < min.y)
        min.y = p.y;
    if (p.z > max.z)
        max.z = p.z;
    if (p.z < min.z)
        min.z = p.z;
}

void BoundingBox::Merge(const BoundingBox& other)
{
    Extend(other.min);
    Extend(other.max);
}

bool BoundingBox::IntersectsRay(const math::Vector3& origin, const math::Vector3& direction) const
{
    if (min < origin && origin < max)
        return true;
    // Faces in the order x = min.x, x = max.x, y = min.y, y = max.y, z = min.z, z = max.z.
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Component(origin, axis);
        const float d = Component(direction, axis);
        for (int side = 0; side < 2; ++side) {
            const float face = Component(side == 0 ? min : max, axis);
            // The strict test on d also keeps the division below from dividing by zero.
            const bool facing = side == 0 ? (o <= face && d > 0.0f) : (o >= face && d < 0.0f);
            if (!facing)
                continue;
            const float t = (face - o) / d;
            if (t < 0.0f)
                continue;
            const math::Vector3 p = origin + direction * t;
            // The other two axes, in which the hit point must lie within the face: for axis 1 (y)
            // they are 2 (z) and 0 (x).
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            if (Component(p, a) >= Component(min, a) && Component(p, a) <= Component(max, a) &&
                Component(p, b) >= Component(min, b) && Component(p, b) <= Component(max, b))
                return true;
        }
    }
    return false;
}

}  // namespace SceneGraph
