/*
 * Advances one state per thread on every draw, so seeding fixes only the calling thread's
 * sequence.
 */
#include "core/math/Random.h"

namespace Core {

namespace {
thread_local unsigned state = 1;
}

int Rand()
{
    // The product wraps modulo 2^32; the initial state 1 becomes 2745024, whose bits from 16 up
    // give 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void SeedRand(unsigned seed)
{
    state = seed;
}

float RandUnit()
{
    return Rand() / 32768.0f;
}

}  // namespace Core
