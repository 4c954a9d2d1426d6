#pragma once

#include "core/math/Vector3.h"

#include <array>
#include <cstdint>

// A target point of a path, copied by value.
struct PathPoint {
    math::Vector3 position;
    // The curve's tangent at the point, used as it is (not normalised) as the
    // Hermite tangent; it becomes the path's direction when the point is reached.
    math::Vector3 direction;
    // Carried with the point and copied into the segment start on arrival;
    // the path itself never reads them.
    std::array<std::int32_t, 4> values{};
};
