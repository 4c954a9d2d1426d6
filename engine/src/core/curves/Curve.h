#pragma once

#include <cstddef>
#include <vector>

namespace math {

// A Hermite curve over normalised time [0, 1] whose keys carry their own
// slopes (particle parameters). Slopes are computed once by CalculateSlopes
// and stored in the keys, since curves are evaluated per particle per frame.
class Curve {
public:
    struct Key {
        float time = 0.0f;  // ascending; the first key at 0, the last at 1
        float value = 0.0f;
        float tangentIn = 0.0f;   // slopes in value per unit of time
        float tangentOut = 0.0f;
        bool locked = false;      // keeps the slopes it was given
    };

    // The first key's value at t <= 0, the last key's at t >= 1, a key's own
    // value at its time; the nearest key's value outside the keys (0 without any).
    float GetValue(float t) const;
    // The derivative with respect to the segment's own parameter; the mean of
    // both tangents at a key's time; 0 with fewer than two keys.
    float GetSlope(float t) const;
    // New slopes for every unlocked key: 0 at the outer ends of the first and
    // last keys, the central difference at inner keys.
    void CalculateSlopes();

    std::vector<Key> keys;

private:
    // Index of the first key whose time is at or after t; keys.size() when none.
    std::size_t KeyAtOrAfter(float t) const;
    static float Interpolate(float t, const Key& a, const Key& b);
};

}  // namespace math
