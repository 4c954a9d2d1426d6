#pragma once

// Random choices by weight, from the shared 15-bit generator.

// 0 or 1 with probabilities proportional to the weights: r = rand() / 32768
// gives 0 when r < w0 / (w0 + w1), else 1 (also when both weights are 0).
int WeightedRandomIndex2(float w0, float w1);
