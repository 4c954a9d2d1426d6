#include "core/math/RandomChoice.h"

#include "core/math/Random.h"

namespace {

// The shares are compared as the weights come: all weights 0 make every
// share NaN, no comparison holds and the last index is taken.
int WeightedIndex(const float* weights, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += weights[i];
    const float r = Core::RandUnit();
    float share = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        share += weights[i] / sum;
        if (r < share)
            return i;
    }
    return count - 1;
}

}  // namespace

int WeightedRandomIndex2(float w0, float w1)
{
    const float weights[] = {w0, w1};
    return WeightedIndex(weights, 2);
}

int WeightedRandomIndex3(float w0, float w1, float w2)
{
    const float weights[] = {w0, w1, w2};
    return WeightedIndex(weights, 3);
}

int WeightedRandomIndex4(float w0, float w1, float w2, float w3)
{
    const float weights[] = {w0, w1, w2, w3};
    return WeightedIndex(weights, 4);
}

math::Vector3 RandomPointInBox(const math::Vector3& min, const math::Vector3& max)
{
    math::Vector3 point;
    point.z = min.z + Core::RandUnit() * (max.z - min.z);
    point.y = min.y + Core::RandUnit() * (max.y - min.y);
    point.x = min.x + Core::RandUnit() * (max.x - min.x);
    return point;
}
