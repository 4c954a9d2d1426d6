// A fish's entrance, its meals (the approach, the swallow, satiety and the
// experience star) and its ageing.
#include "FishBehaviourFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fish/Eyes.h"
#include "fish/FishFood.h"
#include "fish/FishPath.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class FishFeedingTest : public FishBehaviourTest {
protected:
    void SetUp() override
    {
        FishBehaviourTest::SetUp();
        ActivePlayer();
        // The seed is set again for each test, so its random draws do not depend on which tests
        // ran before it.
        Core::SeedRand(5);
        // Each behaviour's init function queues exactly one internal action. UntilFed relies on
        // this: once the feeding action ends, no other action follows it and the name of the
        // current one changes.
        Run("function Init_BEHAVIOUR_FEEDING(v)\n"
            "  fish:AddActionToQueue('INTERNAL_ACTION_FEEDING', '', 'FINISH_CONDITION_FEEDING_ENDED', 0, '')\n"
            "end\n"
            "function Init_BEHAVIOUR_APPEARANCE(v)\n"
            "  fish:AddActionToQueue('INTERNAL_ACTION_APPEARANCE', '', 'FINISH_CONDITION_DURATION', 2, '')\n"
            "end");
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        // Only messages for TankWidget are kept, but the hook answers true for every widget, so
        // the sender sees a successful delivery either way.
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget == "TankWidget")
                sent.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        // With this tutorial marked as shown, a full fish drops its ordinary star. The test of the
        // tutorial meals switches the mark off again before it feeds anything.
        gameInfo.TutorialSetShow("ThisIsStarBegining");
        // Hunger as slow as in the sample data: a meal's seconds take little.
        TankInfo::oneSatietyDecreaseTimeInGame = 60.0f;
    }
    void TearDown() override
    {
        // The rates are static and outlive the fixture, so a changed value would leak into later
        // tests. The hooks are emptied as well, because the lambda holds a pointer to this fixture
        // and must not be called once it is gone.
        TankInfo::ageIncreasingMultiplierInGame = savedAgeRate;
        TankInfo::oneSatietyDecreaseTimeInGame = savedSatietyTime;
        gameInfo.SetScreenHooks({});
        FishBehaviourTest::TearDown();
    }

    // A fish 200 units to the right of a fresh food piece, going for it.
    std::shared_ptr<Fish> FishAfterFood(float satiety, const std::shared_ptr<FoodPiece>& food)
    {
        FishCreateInfo info = Info(false, satiety);
        info.position = food->GetPosition() + math::Vector3(200.0f, 0.0f, 0.0f);
        auto fish = Fish::Create(info);
        fish->TryStartFeeding(food, food->GetPosition());
        // A meal that did not start is reported here rather than as a puzzling satiety later. It
        // is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(fish->GetBehaviour(), "BEHAVIOUR_FEEDING");
        return fish;
    }

    static std::shared_ptr<FoodPiece> Food(int satiety)
    {
        return std::make_shared<FoodPiece>(FPoint(512.0f, 600.0f), "", satiety, "foodPiece", "");
    }

    // Fish and food frames until the meal is over (at most ten seconds).
    static void UntilFed(Fish& fish, FoodPiece& food, const std::function<void()>& eachFrame = nullptr)
    {
        // 300 frames of 1/30 second make the ten seconds. The loop normally ends earlier, as soon
        // as the feeding action is no longer the current one; a meal that hangs therefore shows up
        // in the caller's checks instead of blocking the run.
        for (int frame = 0; frame < 300 && fish.GetCurrentActionInitFunctionName() == "INTERNAL_ACTION_FEEDING";
             ++frame) {
            // The food moves before the fish, and the callback runs after both, so it sees the
            // finished state of the frame. Whatever it changes takes effect in the next one.
            food.Update(1.0f / 30.0f);
            fish.Update(1.0f / 30.0f);
            if (eachFrame)
                eachFrame();
        }
    }

    std::vector<Message> Stars() const
    {
        std::vector<Message> stars;
        for (const Message& message : sent)
            if (message.is("AddStar"))
                stars.push_back(message);
        return stars;
    }

    std::vector<Message> sent;
    // Both saved values are read when the fixture is constructed, which is before SetUp changes
    // the satiety rate.
    const float savedAgeRate = TankInfo::ageIncreasingMultiplierInGame;
    const float savedSatietyTime = TankInfo::oneSatietyDecreaseTimeInGame;
};

TEST_F(FishFeedingTest, AnEnteringFishHeadsAwayFromTheSideItStartsOn)
{
    // The two starts lie one unit apart to pin the turning point: 512 still counts as the left
    // side and heads right, while 513 heads left.
    const struct {
        float x;
        bool right;
    } cases[] = {{512.0f, true}, {513.0f, false}};
    for (const auto& c : cases) {
        sent.clear();
        FishCreateInfo info = Info(true);
        info.position = math::Vector3(c.x, -300.0f, -400.0f);
        auto fish = Fish::Create(info);
        // The path's position carries the fish's wander offset: the raw
        // position is placed so that the position seen is at x.
        fish->GetPath()->SetPos(info.position);
        // If a raw x of 512 were seen at 515, wander would be 3 and the raw x would be set to 509,
        // which is then seen at 512. The exact comparison below proves that the offset stayed the
        // same between the two calls.
        const float wander = fish->GetPath()->Pos().x - c.x;
        fish->GetPath()->SetPos(info.position - math::Vector3(wander, 0.0f, 0.0f));
        ASSERT_EQ(fish->GetPath()->Pos().x, c.x);
        fish->SetBehaviour("BEHAVIOUR_APPEARANCE", VariableSet());
        ASSERT_EQ(fish->GetCurrentActionInitFunctionName(), "INTERNAL_ACTION_APPEARANCE");
        ASSERT_FALSE(sent.empty());
        ASSERT_TRUE(sent.front().is("NewFishAppeared"));
        // The first message sent by the appearance action carries the point the fish swims to, so
        // direction and distance can be checked without running any frames.
        const float target = sent.front().getVariables().getVector3("pos").x;
        EXPECT_EQ(target > c.x, c.right) << "from x " << c.x << " to x " << target;
        EXPECT_NEAR(std::abs(target - c.x), 300.0f, 50.0f) << "250 to 350 units aside";
    }
}

TEST_F(FishFeedingTest, AMealRaisesSatietyToAtMostOneAboveTheMaximumAndAnnouncesAStar)
{
    auto food = Food(5);
    // The uncapped sum would be 14. With a maximum of 10 the cap is 11, so the result has to lie
    // between 10.5 and 11.
    auto fish = FishAfterFood(9.0f, food);
    UntilFed(*fish, *food);
    EXPECT_LE(fish->GetSatiety(), 11.0f) << "9 + 5 is capped at maxSatiety + 1";
    EXPECT_GT(fish->GetSatiety(), 10.5f) << "less only the hunger of the meal's seconds";
    EXPECT_TRUE(fish->IsSatietyFull());
    EXPECT_TRUE(food->IsFinished());
    const std::vector<Message> stars = Stars();
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_TRUE(stars[0].getVariables().findName("count"));
    EXPECT_TRUE(stars[0].getVariables().findName("Position"));
}

TEST_F(FishFeedingTest, FoodThatVanishesOrIsTakenEndsTheMealWithoutSatietyOrStar)
{
    const struct {
        const char* what;
        bool takenWhileEating;
    } cases[] = {{"gone before the fish arrives", false}, {"taken while the fish swallows", true}};
    for (const auto& c : cases) {
        sent.clear();
        auto food = Food(5);
        auto fish = FishAfterFood(9.5f, food);
        if (!c.takenWhileEating)
            food->Consume();
        // This value serves the fish whose food is gone from the start. When the piece is taken
        // during the swallow, the callback reads satiety again at that moment, so hunger during
        // the approach is not counted.
        float before = fish->GetSatiety();
        UntilFed(*fish, *food, [&] {
            // Feeding state 1 is the swallow. The check for a finished piece keeps the food from
            // being taken twice and the reading from being overwritten in later frames.
            if (c.takenWhileEating && fish->GetFeedingState() == 1 && !food->IsFinished()) {
                before = fish->GetSatiety();
                food->Consume();
            }
        });
        EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "") << c.what;
        // At one unit of satiety in 60 seconds, 0.05 leaves room for three seconds of hunger,
        // while a piece that had really been eaten would raise satiety far beyond it.
        EXPECT_NEAR(fish->GetSatiety(), before, 0.05f) << c.what;
        EXPECT_TRUE(Stars().empty()) << c.what;
    }
}

TEST_F(FishFeedingTest, AfterAGlobalAnimationTheFeedingFishLooksBackAtItsFoodWithoutAnAssertion)
{
    auto food = Food(5);
    auto fish = FishAfterFood(9.0f, food);
    // The capture has to exist before the first frame, because the log is searched at the end for
    // an assertion raised at any time during the meal.
    LogCapture log;
    bool animated = false;
    UntilFed(*fish, *food, [&] {
        // The eyes are interrupted once, after the first frame of the meal. All later frames run
        // undisturbed, so the fish has the rest of the meal to turn its gaze back to the food.
        if (animated)
            return;
        // What a global animation does to the eyes: straight ahead for good, then on again.
        fish->GetEyes()->Suspend(0.1f);
        fish->GetEyes()->Resume();
        animated = true;
    });
    EXPECT_TRUE(animated);
    EXPECT_TRUE(food->IsFinished()) << "the meal went on";
    EXPECT_EQ(log.Text().find("ASSERTION"), std::string::npos) << "the gaze moved while the eyes looked ahead";
}

TEST_F(FishFeedingTest, BeforeTheStarTutorialThreePiecesFillAFishInThirdsAndItsStarIsWorthFifteen)
{
    // This undoes the mark made in SetUp and starts the piece counter at zero, so the three meals
    // below are the first, second and third of the tutorial.
    gameInfo.TutorialSetShow("ThisIsStarBegining", false);
    gameInfo.setLocalInt("tutorial_num_piece", 0);
    float satiety = 0.0f;  // each meal's fish starts where the last one ended
    // Each piece is worth only 1, yet satiety climbs by a third of the maximum: 0 to 3.33, to
    // 6.67, to 10. During the tutorial the piece's own value therefore does not decide the gain.
    for (float expected : {10.0f / 3.0f, 20.0f / 3.0f, 10.0f}) {
        auto food = Food(1);
        auto fish = FishAfterFood(satiety, food);
        UntilFed(*fish, *food);
        EXPECT_NEAR(fish->GetSatiety(), expected, 0.05f);
        satiety = expected;
    }
    // The messages are not cleared between the meals, so a star dropped too early by the first or
    // second fish would be counted here too.
    const std::vector<Message> stars = Stars();
    ASSERT_EQ(stars.size(), 1u) << "only the full fish drops a star";
    EXPECT_EQ(stars[0].getIntegerParam(), 15);
    EXPECT_FALSE(stars[0].getVariables().findName("count"));
}

TEST_F(FishFeedingTest, TheStarGrowsWithTheRankInStepsOfFiveRanks)
{
    // The expected quality is the rank divided by five, rounded down and kept between 1 and 25.
    // Rank 9 gives 1, rank 10 gives 2, rank 125 just reaches 25, and rank 400 would give 80 but
    // stays at 25.
    const struct {
        int rank;
        int quality;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {125, 25}, {400, 25}};
    for (const auto& c : cases) {
        sent.clear();
        gameInfo.setLocalInt("Rank", c.rank);
        auto food = Food(5);
        auto fish = FishAfterFood(9.0f, food);
        UntilFed(*fish, *food);
        const std::vector<Message> stars = Stars();
        ASSERT_EQ(stars.size(), 1u) << "rank " << c.rank;
        // The star is worth the quality times a random whole number from 3 to 6. At rank 10 that
        // allows 6, 8, 10 or 12.
        const int value = stars[0].getIntegerParam();
        EXPECT_EQ(value % c.quality, 0) << "rank " << c.rank << " gave " << value;
        EXPECT_GE(value / c.quality, 3) << "rank " << c.rank;
        EXPECT_LE(value / c.quality, 6) << "rank " << c.rank;
    }
}

TEST_F(FishFeedingTest, GrowingAgesThroughTheStagesAndSatietyStopsAtZero)
{
    TankInfo::ageIncreasingMultiplierInGame = 1.0f;
    TankInfo::oneSatietyDecreaseTimeInGame = 10.0f;
    GameInfoTestAccess::Fishes()[0].stages = {FishStage{"young", 0, 0, 5.0f}, FishStage{"adult", 0, 0, 20.0f}};
    auto fish = Fish::Create(Info(false, 1.0f));
    // Six seconds pass the first stage's threshold of 5, which moves the fish to stage 1. At ten
    // seconds a unit they cost 0.6 satiety, leaving 0.4 of the initial 1.
    fish->Grow(6.0f);
    EXPECT_EQ(fish->GetStage(), 1);
    EXPECT_NEAR(fish->GetSatiety(), 0.4f, 0.001f);
    // A hundred more seconds exceed the last threshold of 20 and would take ten units of satiety.
    // The stage has to stay on the last index and satiety has to stop at zero rather than go
    // negative.
    fish->Grow(100.0f);
    EXPECT_EQ(fish->GetStage(), 1) << "past every threshold: the last stage";
    EXPECT_EQ(fish->GetSatiety(), 0.0f);

    // The kind's record is emptied before the second fish is created, so that fish never sees a
    // stage list.
    GameInfoTestAccess::Fishes()[0].stages.clear();
    auto stageless = Fish::Create(Info(false, 1.0f));
    stageless->Grow(1000.0f);
    EXPECT_EQ(stageless->GetStage(), 0) << "a kind without stages stays at stage 0";
}

}  // namespace
