#pragma once

#include "core/math/Vector3.h"

// Random picks drawn from the shared generator (Core::RandUnit), so every
// call advances the sequence the rest of the program sees.
//
// WeightedRandomIndexN: one draw r in [0, 1); the first index whose share of
// the weights' sum, accumulated in single precision, is strictly above r.
// A weight of 0 is never picked unless it is the last; the last index takes
// whatever is left, which includes all weights being 0.
int WeightedRandomIndex2(float w0, float w1);
int WeightedRandomIndex3(float w0, float w1, float w2);
int WeightedRandomIndex4(float w0, float w1, float w2, float w3);

// Each component min + r x (max - min), drawn in the order z, y, x.
math::Vector3 RandomPointInBox(const math::Vector3& min, const math::Vector3& max);
