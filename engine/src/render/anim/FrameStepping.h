#pragma once

#include <cmath>

namespace Render {

// Runs a frame animation's single step `count` times, where count may be far
// more than a frame can afford (a frame rate from data of 1e10). The step
// changes a state (the current frame and direction) drawn from a finite set
// of `stateCount` values and answers false once the run stops. After
// stateCount steps the state is on its cycle; the cycle's length is then
// found by stepping once round it, and every whole cycle left is skipped at
// once. `state()` reads the state as a comparable value.
template <class Step, class State>
void StepFrames(double count, int stateCount, Step step, State state)
{
    double left = std::floor(count);
    for (int i = 0; left >= 1.0 && i < stateCount; ++i, left -= 1.0)
        if (!step())
            return;
    if (left < 1.0)
        return;
    const auto start = state();
    double cycle = 0.0;
    do {
        if (!step())
            return;
        left -= 1.0;
        cycle += 1.0;
    } while (left >= 1.0 && cycle < stateCount && !(state() == start));
    if (left < 1.0 || !(state() == start))
        return;  // nothing left, or no cycle where one must be: stop here rather than loop
    for (left = std::fmod(left, cycle); left >= 1.0; left -= 1.0)
        if (!step())
            return;
}

}  // namespace Render
