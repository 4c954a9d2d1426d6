#pragma once

#include <vector>

// A bag of the integers of a range, drawn without repetition: each value
// comes once per pass, in random order, and a new pass never starts with the
// value that ended the previous one (when the range holds two or more).
class RandomSequence {
public:
    // Fills the bag with min..max (max raised to min when below it) in
    // random order; last, when it would come first, moves to second place.
    void Refill(int min, int max, int last);
    // The next value, refilling first when the bag is used up or was filled
    // for another range.
    int Next(int min, int max);

    int position = 0;
    std::vector<int> values;
};
