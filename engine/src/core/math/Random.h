#pragma once

namespace Core {

// The engine's shared random generator. Every random formula of the game was
// written for a generator with values 0..32767 (rand() / 32768 is in [0, 1)),
// so this one keeps that range and the same linear congruential sequence.
// Like the C runtime's, its state is per thread.
constexpr int kRandMax = 32767;

int Rand();                      // 0..kRandMax
void SeedRand(unsigned seed);    // srand-style seed
float RandUnit();                // Rand() / 32768.0f, in [0, 1)

}  // namespace Core
