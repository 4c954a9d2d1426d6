/*
 * Pins the integer generator to known values for a fixed seed, checks its range over many draws,
 * and compares a freshly seeded thread with the calling one.
 */
#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Random, SeededSequenceIsTheClassicFifteenBitOne)
{
    Core::SeedRand(1);
    // The first values of the classic sequence for seed 1.
    EXPECT_EQ(Core::Rand(), 41);
    EXPECT_EQ(Core::Rand(), 18467);
    EXPECT_EQ(Core::Rand(), 6334);
}

TEST(Random, StaysInRangeAndStateIsPerThread)
{
    Core::SeedRand(12345);
    for (int i = 0; i < 10000; ++i) {
        int value = Core::Rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Core::kRandMax);
    }
    Core::SeedRand(7);
    int here = Core::Rand();
    int there = -1;
    // The join ends the thread before there is read, so the two accesses cannot race.
    std::thread([&] { Core::SeedRand(7); there = Core::Rand(); }).join();
    EXPECT_EQ(here, there);
}
