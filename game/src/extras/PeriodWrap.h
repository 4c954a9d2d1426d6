#pragma once

#include <cmath>

// The value less as many whole periods as bring it into [0, period): a long
// frame never leaves a phase or a timer past one period. A period that is
// not positive leaves the value as it is.
inline float WrapIntoPeriod(float value, float period)
{
    if (!(period > 0.0f))
        return value;
    return value - std::floor(value / period) * period;
}
