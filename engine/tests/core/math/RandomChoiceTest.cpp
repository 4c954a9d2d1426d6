/*
 * Checks weighted index selection and random points in a box, partly by counting outcomes and
 * partly by predicting each result from the generator's own draws. The predictions rest on the
 * seed: a helper seeds, records the coming draws and seeds again, so the code under test then
 * consumes exactly those values. The tests therefore fix the number and order of draws as well as
 * the distribution, and an extra draw inside a function would fail them.
 */
#include "core/math/RandomChoice.h"

#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The draws the next calls will see, without disturbing the sequence.
std::vector<float> NextDraws(unsigned seed, int count)
{
    Core::SeedRand(seed);
    std::vector<float> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(Core::RandUnit());
    // Seeding again rewinds the sequence, so the next caller receives the first recorded draw.
    Core::SeedRand(seed);
    return draws;
}

}  // namespace

TEST(RandomChoice, WeightedIndicesFollowTheShares)
{
    struct Case {
        std::array<float, 4> weights;
        std::array<int, 4> allowed;  // 1 where the index may come out
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},  // NaN shares: the last index
        {{0, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 1}},
        {{3, 0, 1, 0}, {1, 0, 1, 0}},
    };
    Core::SeedRand(11);
    for (const Case& c : cases) {
        std::array<int, 4> seen{};
        // With 3000 rounds, an index of nonzero weight here is expected at least 750 times, so a
        // zero count means that it cannot come out.
        for (int i = 0; i < 3000; ++i)
            ++seen[WeightedRandomIndex4(c.weights[0], c.weights[1], c.weights[2], c.weights[3])];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(seen[i] > 0, c.allowed[i] == 1) << "index " << i << " of " << c.weights[0] << ","
                                                      << c.weights[1] << "," << c.weights[2] << "," << c.weights[3];
        if (c.weights[0] == 0 && c.weights[1] == 0.25f) {  // equal chances, about a third each
            for (int i = 1; i < 4; ++i)
                EXPECT_NEAR(seen[i], 1000, 150) << i;
        }
    }
    EXPECT_EQ(WeightedRandomIndex4(0, 0, 0, 0), 3);
    EXPECT_EQ(WeightedRandomIndex3(0, 0, 0), 2);
    EXPECT_EQ(WeightedRandomIndex2(0, 0), 1);
}

TEST(RandomChoice, OneDrawComparedStrictlyWithTheAccumulatedShares)
{
    // The draw decides: compare with the shares worked out by hand.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 99u}) {
        const float r = NextDraws(seed, 1)[0];
        // Weights 2, 1, 1 give shares 0.5, 0.25, 0.25 and so the bounds 0.5 and 0.75. A draw equal
        // to a bound belongs to the next index.
        const int expected3 = r < 0.5f ? 0 : (r < 0.75f ? 1 : 2);
        EXPECT_EQ(WeightedRandomIndex3(2, 1, 1), expected3) << seed;
        // The previous call used up the first draw, so the seed is set again to give this one the
        // same r.
        Core::SeedRand(seed);
        EXPECT_EQ(WeightedRandomIndex2(1, 3), r < 0.25f ? 0 : 1) << seed;
        // Exactly one draw was taken.
        const float second = NextDraws(seed, 2)[1];
        WeightedRandomIndex4(1, 1, 1, 1);
        EXPECT_EQ(Core::RandUnit(), second);
    }
}

TEST(RandomChoice, PointInBoxDrawsZThenYThenX)
{
    const std::vector<float> draws = NextDraws(7, 3);
    const math::Vector3 min(-10, 0, 100), max(10, 50, 300);
    const math::Vector3 p = RandomPointInBox(min, max);
    // Each coordinate is min + draw * (max - min); for z that is 100 + draw * 200. Swapping the
    // axis order would pair the draws with the wrong extents.
    EXPECT_FLOAT_EQ(p.z, 100 + draws[0] * 200);
    EXPECT_FLOAT_EQ(p.y, 0 + draws[1] * 50);
    EXPECT_FLOAT_EQ(p.x, -10 + draws[2] * 20);

    // A box of zero extent must return its corner exactly, whatever is drawn.
    const math::Vector3 same(3, 4, 5);
    for (int i = 0; i < 50; ++i) {
        const math::Vector3 q = RandomPointInBox(same, same);
        EXPECT_EQ(q.x, 3);
        EXPECT_EQ(q.y, 4);
        EXPECT_EQ(q.z, 5);
        const math::Vector3 inside = RandomPointInBox(min, max);
        EXPECT_GE(inside.x, min.x);
        EXPECT_LT(inside.x, max.x);
        EXPECT_LT(inside.z, max.z);
    }
}
