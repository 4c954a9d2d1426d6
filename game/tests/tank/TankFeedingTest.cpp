/*
 * Follows food through a tank: pieces arrive by message or as items, sink, are eaten or shared
 * out, and leave once finished. The scripts set up here allow every behaviour, so whether a fish
 * goes feeding is decided by its satiety, the food and the tank. The tests read the outcome from
 * the behaviour and satiety of the fish, from the items left in the tank and from the log.
 */
#include "../fish/FishObjectFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fish/FishFood.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"
#include "tank/Tank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A tank with fish of kind 0 (maxSatiety 10) whose scripts allow every
// behaviour.
class TankFeeding : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        ActivePlayer();
        Core::SeedRand(11);
        Run("function SetBehaviourTest(name) return true end\n"
            "function UpdateBehaviour(dt) end\n"
            "function SetNewBehaviour() end");
    }

    // The caller shares the fish with the tank and can read its satiety and behaviour after
    // updates.
    std::shared_ptr<Fish> AddFish(Tank& tank, float satiety)
    {
        auto fish = Fish::Create(Info(false, satiety));
        tank.AddItem(fish);
        return fish;
    }

    static std::shared_ptr<FoodPiece> Food(int satiety = 4)
    {
        return std::make_shared<FoodPiece>(FPoint(512.0f, 384.0f), "", satiety, "foodPiece", "");
    }
};

TEST_F(TankFeeding, AHungryFishGoesForFreeFoodButNotInAReadOnlyTank)
{
    Tank tank(true);
    // Out of a maximum of 10, a satiety of 2 leaves this fish hungry, while the next one is full.
    auto hungry = AddFish(tank, 2.0f);
    auto full = AddFish(tank, 10.0f);
    tank.AddItem(Food());
    tank.Update(0.01f);
    EXPECT_EQ(hungry->GetBehaviour(), "BEHAVIOUR_FEEDING");
    EXPECT_NE(full->GetBehaviour(), "BEHAVIOUR_FEEDING");

    Tank backdrop;
    backdrop.SetReadOnly(true);
    // As hungry as the first fish and with the same food on offer, yet it must not start feeding.
    auto visitor = AddFish(backdrop, 2.0f);
    backdrop.AddItem(Food());
    backdrop.Update(0.01f);
    EXPECT_NE(visitor->GetBehaviour(), "BEHAVIOUR_FEEDING");
}

TEST_F(TankFeeding, TheFoodCursorIsPutAwayOnceWhenNoFishIsHungryAfterTheFeedingHint)
{
    struct Case {
        const char* what;
        float satiety;
        const char* cursor;
        bool hintShown;
        bool putAway;
    };
    // Putting the cursor away takes three things at once: no hungry fish, the food cursor in use
    // and the feeding hint already shown. Only the first case has them all; each of the others
    // lacks exactly one.
    const Case cases[] = {
        {"every fish fed", 10.0f, "FoodPanel", true, true},
        {"a hungry fish without food", 2.0f, "FoodPanel", true, false},
        {"cursor already away", 10.0f, "CursorPanel", true, false},
        {"before the feeding hint", 10.0f, "FoodPanel", false, false},
    };
    for (const Case& c : cases) {
        // The flag lives in gameInfo and not in the tank, so a value set by the previous case
        // would carry over.
        gameInfo.setLocalBool("FoodBasketThrowed", false);
        gameInfo.setGlobalString("CursorMode", c.cursor);
        gameInfo.TutorialSetShow("FeedFish", c.hintShown);
        Tank tank(true);
        AddFish(tank, c.satiety);
        tank.Update(0.01f);
        EXPECT_EQ(gameInfo.getLocalBool("FoodBasketThrowed", false), c.putAway) << c.what;
    }
}

TEST_F(TankFeeding, TurnFoodEndsEveryPieceAndSharesItsSatietyAmongTheFish)
{
    Tank tank(true);
    auto first = AddFish(tank, 0.0f);
    auto second = AddFish(tank, 0.0f);
    for (int i = 0; i < 3; ++i)
        tank.AddItem(Food(4));
    tank.SetReadOnly(true);  // no script feeding in between
    tank.Update(0.01f);
    tank.AcceptMessage(Message("TurnFood"));
    // Three pieces of 4 make a pool of 12, or 6 for each of the two fish. A variation of 15
    // percent is 0.9, which stays within the tolerance of 1.
    EXPECT_NEAR(first->GetSatiety(), 6.0f, 1.0f);
    EXPECT_NEAR(second->GetSatiety(), 6.0f, 1.0f);
    EXPECT_LE(first->GetSatiety() + second->GetSatiety(), 12.0f) << "no more than the pieces gave";
    // Finished pieces are gone after the next update, so one has to run before the check.
    tank.Update(0.01f);
    EXPECT_TRUE(tank.GetFoodPieces().empty()) << "ended pieces leave the tank";
}

TEST_F(TankFeeding, SharingFoodGivesEachFishAboutItsShareNeverMoreThanThePoolAndNoneToAnEmptyTank)
{
    Tank empty(true);
    empty.ShareFoodAmongFish(30);  // nobody to feed

    // Raised well above the share of 10, so that a share slightly over 10 is not affected by the
    // fish's maximum.
    GameInfoTestAccess::Fishes()[0].maxSatiety = 100.0f;
    Tank tank(true);
    std::shared_ptr<Fish> fish[3];
    // By reference, so that the fish end up in the array and can be read after the sharing.
    for (auto& one : fish)
        one = AddFish(tank, 0.0f);
    tank.SetReadOnly(true);
    tank.Update(0.01f);
    tank.ShareFoodAmongFish(30);
    for (const auto& one : fish) {
        EXPECT_GE(one->GetSatiety(), 8.0f) << "within 15 percent of the share";
        EXPECT_LE(one->GetSatiety(), 11.0f);
    }
    EXPECT_LE(fish[0]->GetSatiety() + fish[1]->GetSatiety() + fish[2]->GetSatiety(), 30.0f);
}

TEST_F(TankFeeding, AFoodPieceSinksFadesBelowItsBottomAndIsTakenOnce)
{
    auto food = Food(7);
    EXPECT_TRUE(food->CanBeEatenBy(FoodPiece::kNoFish));
    float seconds = 0.0f;
    // Sinking lowers y. The limit of 60 seconds ends the loop even if the piece never reaches its
    // bottom.
    while (food->GetPosition().y > food->GetBottomY() && seconds < 60.0f) {
        food->Update(0.1f);
        seconds += 0.1f;
    }
    // The last step may already have finished the piece, and then there is no fading left to
    // observe.
    if (!food->IsFinished()) {
        food->Update(0.1f);
        EXPECT_LT(food->GetAlpha(), 1.0f) << "below its bottom it fades";
        EXPECT_FALSE(food->CanBeEatenBy(FoodPiece::kNoFish)) << "a fading piece is no longer offered";
    }
    // Allows at most 40 steps of 0.1, which is 4 seconds, for the fading to end.
    for (int i = 0; i < 40 && !food->IsFinished(); ++i)
        food->Update(0.1f);
    EXPECT_TRUE(food->IsFinished());

    // A new piece, since the first one is finished. The first Consume returns the full 7 and any
    // further one 0, so two fish cannot both be fed by one piece.
    auto meal = Food(7);
    EXPECT_EQ(meal->Consume(), 7);
    EXPECT_EQ(meal->Consume(), 0);
    EXPECT_TRUE(meal->IsFinished());
}

TEST_F(TankFeeding, DropsWithMissingOrMistypedVariablesAreLoggedAndSkipped)
{
    Tank tank(true);
    LogCapture log;
    Message food("AddFood");
    food.getVariables().setFPoint("appearancePoint", FPoint(100.0f, 300.0f));
    food.getVariables().setString("textureId", "Flake");
    // Text where a number is expected: the variable exists but has the wrong type, while the
    // bubble below lacks most of its variables.
    food.getVariables().setString("satietyGiven", "lots");
    tank.AcceptMessage(food);
    Message bubble("AddBubble");
    bubble.getVariables().setInt("type", 0);
    tank.AcceptMessage(bubble);
    EXPECT_TRUE(tank.GetItems().empty());
    EXPECT_NE(log.Text().find("AddFood"), std::string::npos);
    EXPECT_NE(log.Text().find("AddBubble"), std::string::npos);

    // Setting the same name as a number is enough to make the same message acceptable, so the type
    // alone was the reason it was skipped.
    food.getVariables().setInt("satietyGiven", 3);
    tank.AcceptMessage(food);
    Message whole("AddBubble");
    VariableSet& v = whole.getVariables();
    for (const char* name : {"type", "textureType", "shiftType", "size"})
        v.setInt(name, 1);
    for (const char* name : {"appearanceAngle", "disappearanceHeightShift", "shiftAppearanceDuration", "sizeMultiplier",
                             "posX", "posY", "posZ", "vX", "vY", "vZ"})
        v.setFloat(name, 1.0f);
    tank.AcceptMessage(whole);
    // Just the two complete messages left an item, in the order they were sent.
    ASSERT_EQ(tank.GetItems().size(), 2u);
    EXPECT_EQ(tank.GetItems()[0]->GetName(), "foodPiece");
    EXPECT_EQ(tank.GetItems()[1]->GetName(), "bubble");
}

}  // namespace
