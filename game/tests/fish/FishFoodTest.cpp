// Food pieces: the fall path from the point where the food was dropped, the
// fade near the floor, and the swallow into a fish's mouth.
#include "FishObjectFixture.h"

#include "core/math/Random.h"
#include "fish/FishFood.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One frame at 30 frames a second, used where the timing of a fade or a swallow is measured.
constexpr float kStep = 1.0f / 30.0f;

class FishFoodTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        Core::SeedRand(3);
    }

    static std::shared_ptr<FoodPiece> DropAt(const FPoint& point)
    {
        return std::make_shared<FoodPiece>(point, "", 4, "foodPiece", "");
    }
};

TEST_F(FishFoodTest, APieceFallsAlongItsPathAtFiftyUnitsASecondAndSwingsInArcsToTheFloor)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The path is drawn at random when the piece is constructed, so the seed has to be set
        // before DropAt to give each round its own repeatable path.
        Core::SeedRand(seed);
        auto food = DropAt(FPoint(512.0f, 700.0f));
        const auto& points = food->GetPathPoints();
        ASSERT_GE(points.size(), 2u);
        // Summing the straight pieces between neighbouring points gives the length of the whole
        // path.
        float length = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += points[i].Distance(points[i - 1]);
        // The fall rate is the share of the path covered in a second, not a speed in units. A path
        // 1000 units long gives 0.05, which is twenty seconds from end to end.
        EXPECT_NEAR(food->GetFallRate(), 50.0f / length, 1e-6f) << "seed " << seed;
        EXPECT_TRUE(food->HasShadow()) << "seed " << seed;
        EXPECT_GT(food->GetArcCount(), 1) << "a drop high in the water swings to the floor, seed " << seed;
        EXPECT_LE(points.back().y, 0.0f) << "seed " << seed;
        // The arcs swing back up most of the way: the piece sinks slowly.
        for (int step = 0; step < 6000 && !food->IsFinished(); ++step)
            food->Update(0.1f);
        // The loop above allows 6000 steps of 0.1 second, ten minutes in all, so a piece that
        // never lands fails here instead of hanging the test.
        EXPECT_TRUE(food->IsFinished()) << "seed " << seed;
    }
}

// The arcs climb or sink at random: whatever they draw, every path ends on
// the floor, where the piece fades.
TEST_F(FishFoodTest, EveryFallPathEndsOnTheFloor)
{
    int unfinished = 0;
    for (unsigned seed = 1; seed <= 5000; ++seed) {
        Core::SeedRand(seed);
        // The drop points spread with the seed: x runs from 0 to 1023 and y from 200 to 759, so
        // every one starts above the floor.
        const auto food = DropAt(FPoint(float(seed * 7 % 1024), float(200 + seed * 13 % 560)));
        // The counter rises only for paths that end above the floor, because the second half of
        // the condition runs only then. The first three are reported in detail and the rest only
        // counted.
        if (food->GetPathPoints().back().y > 0.0f && ++unfinished <= 3)
            ADD_FAILURE() << "seed " << seed << " ends at y " << food->GetPathPoints().back().y;
    }
    EXPECT_EQ(unfinished, 0);
}

TEST_F(FishFoodTest, ADropAtOrBelowTheFloorHasNoArcsAndNoShadow)
{
    auto food = DropAt(FPoint(512.0f, -200.0f));
    EXPECT_FALSE(food->HasShadow());
    EXPECT_EQ(food->GetArcCount(), 1) << "the descent alone";
}

TEST_F(FishFoodTest, BelowItsBottomAPieceFadesOutInAboutThreeSeconds)
{
    auto food = DropAt(FPoint(512.0f, 700.0f));
    float seconds = 0.0f;
    // Coarse steps carry the piece down until it first loses opacity. The limit of 600 seconds
    // guards against a piece that never begins to fade.
    while (food->GetAlpha() >= 1.0f && !food->IsFinished() && seconds < 600.0f) {
        food->Update(0.1f);
        seconds += 0.1f;
    }
    ASSERT_FALSE(food->IsFinished()) << "the path ends below every bottom height";
    EXPECT_LE(food->GetPosition().y, food->GetBottomY());
    EXPECT_FALSE(food->CanBeEatenBy(FoodPiece::kNoFish)) << "a fading piece is no longer offered";
    float fading = 0.0f;
    // Finer steps time the fade. The last coarse step may already have used up a little of it,
    // which the tolerance of 0.2 second allows for.
    while (!food->IsFinished() && fading < 10.0f) {
        food->Update(kStep);
        fading += kStep;
    }
    EXPECT_NEAR(fading, 3.0f, 0.2f);
    EXPECT_EQ(food->GetAlpha(), 0.0f);
}

TEST_F(FishFoodTest, AnEatenPieceFollowsTheMouthKeepsItsFirstEaterAndIsGoneASecondLater)
{
    auto food = DropAt(FPoint(512.0f, 700.0f));
    const math::Vector3 start = food->GetPosition();
    const math::Vector3 mouth = start + math::Vector3(30.0f, 0.0f, 0.0f);
    const math::Vector3 throat = mouth + math::Vector3(5.0f, 0.0f, 0.0f);
    // The returned distance is the one from the piece to the mouth, here the 30 units between
    // start and mouth. This first call also makes fish 7 the eater.
    EXPECT_NEAR(food->MoveToMouth(mouth, throat, 7), 30.0f, 1e-3f);
    EXPECT_EQ(food->GetState(), FoodPiece::State::BeingEaten);
    food->MoveToMouth(mouth, throat, 8);
    EXPECT_EQ(food->GetEater(), 7) << "a second eater keeps the first";
    EXPECT_TRUE(food->CanBeEatenBy(7));
    EXPECT_FALSE(food->CanBeEatenBy(8));
    EXPECT_FALSE(food->CanBeEatenBy(FoodPiece::kNoFish));

    // Half a second later it lies in the throat and is half faded, however deep.
    for (int frame = 0; frame < 15; ++frame)
        food->Update(kStep);
    // Fifteen frames of 1/30 second are half of the one-second swallow, hence the alpha of 0.5.
    // The distance is now 0 although the piece lies in the throat, five units past the mouth.
    EXPECT_EQ(food->MoveToMouth(mouth, throat, 7), 0.0f);
    EXPECT_NEAR(food->GetPosition().x, throat.x, 1e-3f);
    EXPECT_NEAR(food->GetAlpha(), 0.5f, 0.02f);
    for (int frame = 0; frame < 20 && !food->IsFinished(); ++frame)
        food->Update(kStep);
    // Up to twenty more frames bring the total to about 1.17 seconds, safely past the end of the
    // swallow. A finished piece gives up its eater and yields no satiety when consumed again.
    EXPECT_TRUE(food->IsFinished());
    EXPECT_EQ(food->GetEater(), FoodPiece::kNoFish);
    EXPECT_EQ(food->Consume(), 0);
}

}  // namespace
