/*
 * Compares one random draw with the first weight's share: weights 1 and 3 give 0 for draws below
 * 0.25.
 */
#include "fish/RandomChoice.h"

#include "core/math/Random.h"

int WeightedRandomIndex2(float w0, float w1)
{
    const float sum = w0 + w1;
    const float r = Core::RandUnit();
    return r < w0 / sum ? 0 : 1;
}
