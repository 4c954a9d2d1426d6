/*
 * Deals integers from a shuffled vector, with position marking the next one to hand out. Next
 * refills the bag as soon as its last value is taken, while that value is still known, so that
 * Refill can keep it from opening the new pass.
 */
#include "state/RandomSequence.h"

#include "core/Log.h"
#include "core/math/Random.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A bag holds at most this many values; a wider range is drawn from its
// start (a script asking for millions of values must not exhaust memory).
constexpr long long kMaxValues = 65536;

int RandomIndex(std::size_t count)
{
    return int(Core::RandUnit() * float(count));
}

}  // namespace

void RandomSequence::Refill(int min, int max, int last)
{
    if (max < min)
        max = min;
    // Counted in 64 bits, since max - min can overflow an int when the range spans most of it.
    long long count = static_cast<long long>(max) - min + 1;
    if (count > kMaxValues) {
        Core::LogError("Random range " + std::to_string(min) + ".." + std::to_string(max) + " is too wide; " +
                       std::to_string(kMaxValues) + " values from its start are drawn");
        count = kMaxValues;
    }
    values.resize(std::size_t(count));
    for (long long i = 0; i < count; ++i)
        values[std::size_t(i)] = int(min + i);
    // Two random swaps per value: the range 1..5 gets ten.
    for (long long swaps = 2 * count; swaps > 0; --swaps) {
        int a = RandomIndex(values.size());
        int b = RandomIndex(values.size());
        std::swap(values[std::size_t(a)], values[std::size_t(b)]);
    }
    // A bag of one value has nothing to swap with, so there the repeat stands.
    if (values.size() >= 2 && values[0] == last)
        std::swap(values[0], values[1]);
    position = 0;
}

int RandomSequence::Next(int min, int max)
{
    const int count = int(values.size());
    if (position >= count)
        Refill(min, max, -1);
    int value = values[std::size_t(position)];
    // The max here follows Refill, which raises max to min: for min 5 and max 3 the value 5 is
    // accepted.
    if (value < min || value > std::max(min, max)) {
        Refill(min, max, -1);
        value = values[std::size_t(position)];
    }
    ++position;
    if (position >= count)
        Refill(min, max, value);
    return value;
}
