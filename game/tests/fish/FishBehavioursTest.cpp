// Behaviours: the veto, the finish and init hooks, glass-click counting,
// food that lies too near, the fallbacks of choosing a new behaviour and the
// panel fish's own idle action.
#include "FishBehaviourFixture.h"

#include "fish/FishPath.h"
#include "fish/FishFood.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

namespace {

TEST_F(FishBehaviourTest, AVetoedSwitchChangesNothing)
{
    // The init hook of idle swimming is left out of the record on purpose: creating the fish
    // starts that behaviour, and "calls" should hold nothing before the switch.
    Record("Init_BEHAVIOUR_GLASS_CLICK Finish_BEHAVIOUR_IDLE_SWIMMING");
    Run("function SetBehaviourTest(name) return name ~= 'BEHAVIOUR_GLASS_CLICK' end");
    auto fish = MakeFish();
    EXPECT_FALSE(fish->SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet()));
    EXPECT_EQ(fish->GetBehaviour(), "BEHAVIOUR_IDLE_SWIMMING");
    EXPECT_EQ(fish->GetCountClick(), 0);
    // The veto is asked before anything else happens, so the old behaviour is not finished and the
    // click is not counted. Finishing first would leave the fish without a running behaviour.
    EXPECT_EQ(String("calls"), "");

    Run("function SetBehaviourTest(name) return true end");
    EXPECT_TRUE(fish->SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet()));
    // The old behaviour's finish hook runs before the new one's init hook, so the new behaviour
    // can set up its state without having it torn down again.
    EXPECT_EQ(String("calls"), "Finish_BEHAVIOUR_IDLE_SWIMMING;Init_BEHAVIOUR_GLASS_CLICK;");
}

TEST_F(FishBehaviourTest, GlassClicksCountOncePerHalfSecondAndFadeAfterTwoSeconds)
{
    struct Case {
        float gap;  // seconds between the two clicks
        int count;
    };
    // A new fish for each case starts the count at zero. A second click after 0.3 s falls inside
    // the half second and is ignored; after 0.6 s it counts.
    for (const Case& c : {Case{0.3f, 1}, Case{0.6f, 2}}) {
        auto fish = MakeFish();
        fish->SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet());
        fish->Update(c.gap);
        fish->SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet());
        EXPECT_EQ(fish->GetCountClick(), c.count) << "clicks " << c.gap << " s apart";
        // The two seconds run from the last counted click. If the second was ignored, 0.3 s have
        // passed already and 1.6 s more make 1.9; if it counted, the full 1.9 s are still to go.
        // The 0.2 s that follow reach 2.1 s and clear the count.
        const float sinceCounted = c.count == 1 ? c.gap : 0.0f;
        fish->Update(1.9f - sinceCounted);
        EXPECT_EQ(fish->GetCountClick(), c.count);
        fish->Update(0.2f);
        EXPECT_EQ(fish->GetCountClick(), 0) << "2 s after the last counted click";
    }
}

TEST_F(FishBehaviourTest, FoodNearTheBodyOrTheMouthStartsNoFeeding)
{
    auto fish = MakeFish();
    const math::Vector3 body = fish->GetPath()->Pos();
    const math::Vector3 mouth = fish->GetPath()->GetMouthPosition();
    // Both points lie 149 units from the body or the mouth, just inside the limit of 150. No food
    // piece is needed, as the position alone decides.
    for (const math::Vector3& food : {body + math::Vector3(149.0f, 0.0f, 0.0f), mouth + math::Vector3(0.0f, 149.0f, 0.0f)}) {
        if (food.Distance(body) >= 150.0f && food.Distance(mouth) >= 150.0f)
            continue;
        fish->TryStartFeeding(nullptr, food);
        EXPECT_EQ(fish->GetBehaviour(), "BEHAVIOUR_IDLE_SWIMMING");
    }
    fish->TryStartFeeding(nullptr, body + math::Vector3(0.0f, 400.0f, 0.0f));
    EXPECT_EQ(fish->GetBehaviour(), "BEHAVIOUR_FEEDING");
}

TEST_F(FishBehaviourTest, FeedingRunsItsInternalActionUntilTheFeedingEnds)
{
    // The init script queues the action that the fish carries out itself; it runs until the
    // feeding reports its end.
    Run("function Init_BEHAVIOUR_FEEDING(v)\n"
        "  fish:AddActionToQueue('INTERNAL_ACTION_FEEDING', '', 'FINISH_CONDITION_FEEDING_ENDED', 0, '')\n"
        "end");
    auto fish = MakeFish();
    // Cleared beforehand so that the last check can show the end of the feeding setting it again.
    fish->Set_FLAG_FIXING_TRAJECTORY(false);
    fish->TryStartFeeding(nullptr, fish->GetPath()->Pos() + math::Vector3(0.0f, 400.0f, 0.0f));
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "INTERNAL_ACTION_FEEDING");
    fish->Update(0.1f);
    EXPECT_EQ(fish->GetFeedingState(), 2) << "with no food piece at hand the meal is over";
    EXPECT_NE(fish->GetCurrentActionInitFunctionName(), "INTERNAL_ACTION_FEEDING");
    EXPECT_TRUE(fish->IsFixingTrajectory());
}

TEST_F(FishBehaviourTest, FeedingEndsOnceItsFoodPieceIsGone)
{
    Run("function Init_BEHAVIOUR_FEEDING(v)\n"
        "  fish:AddActionToQueue('INTERNAL_ACTION_FEEDING', '', 'FINISH_CONDITION_FEEDING_ENDED', 0, '')\n"
        "end");
    auto fish = MakeFish();
    auto food = std::make_shared<FoodPiece>(FPoint(512.0f, 384.0f), "", 3, "foodPiece", "");
    fish->TryStartFeeding(food, fish->GetPath()->Pos() + math::Vector3(0.0f, 400.0f, 0.0f));
    fish->Update(0.1f);
    EXPECT_EQ(fish->GetFeedingState(), 0) << "the piece is still there";
    // The piece gets its own update after being consumed, and only then does the fish look at it
    // again. Its feeding state goes from 0, still eating, to 2, over.
    food->Consume();
    food->Update(0.1f);
    fish->Update(0.1f);
    EXPECT_EQ(fish->GetFeedingState(), 2);
}

TEST_F(FishBehaviourTest, SatietyGrowsToOneAboveTheMaximumAndAFullFishWantsNoFoodAboveSevenTenths)
{
    // With a maximum of 20, satiety may rise to 21.
    GameInfoTestAccess::Fishes()[0].maxSatiety = 20.0f;
    FishCreateInfo info = Info();
    info.satiety = 4.6f;
    auto fish = Fish::Create(info);
    EXPECT_TRUE(fish->WantsFood());
    // 4.6 + 10 = 14.6, less the old whole part 4, gives 10.6. The result is not simply the amount
    // added.
    EXPECT_FLOAT_EQ(fish->AddSatiety(10), 10.6f) << "the new satiety less the old one's whole part";
    EXPECT_TRUE(fish->WantsFood());
    // 14.6 + 50 is cut to 21, and taking off the old whole part 14 leaves 7.
    EXPECT_FLOAT_EQ(fish->AddSatiety(50), 21.0f - 14.0f);
    EXPECT_FLOAT_EQ(fish->GetSatiety(), 21.0f);
    EXPECT_FALSE(fish->WantsFood());
}

TEST_F(FishBehaviourTest, ADryQueueAsksForANewBehaviourWithTheTankState)
{
    // This version only notes the parameters it is given and queues nothing, which forces the
    // fallback checked at the end.
    Run("function SetNewBehaviour(v) newBehaviours = newBehaviours + 1; state = v:getString('state');"
        " forSale = v:getBool('fish_for_sell') end");
    Record("Init_BEHAVIOUR_IDLE_SWIMMING");
    auto fish = MakeFish();
    // Creating the fish has already gone through the idle behaviour's init hook, so the record is
    // emptied to show only what SelectNextBehaviour causes.
    Run("calls = ''");
    fish->SelectNextBehaviour();
    EXPECT_EQ(Number("newBehaviours"), 1.0);
    EXPECT_EQ(String("state"), "normal");
    EXPECT_EQ(String("forSale"), "false");
    EXPECT_EQ(String("calls"), "Init_BEHAVIOUR_IDLE_SWIMMING;") << "nothing queued: idle swimming again";
}

TEST_F(FishBehaviourTest, APanelFishNeverAsksTheScriptsForABehaviour)
{
    Record("Action_1_BEHAVIOUR_IDLE_SWIMMING");
    auto fish = MakeFish(true);
    // Several updates give the fish the chance to run out of actions. It keeps to its own idle
    // action and the count of script requests stays at zero, unlike the ordinary fish in the test
    // before.
    for (int i = 0; i < 3; ++i)
        fish->Update(0.1f);
    EXPECT_EQ(Number("newBehaviours"), 0.0);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "Action_1_BEHAVIOUR_IDLE_SWIMMING");
}

TEST_F(FishBehaviourTest, OnlyAGregariousFishSwimsWithItsSchoolWithoutItsInitScript)
{
    Record("Init_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING Finish_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING");
    // The kind is not gregarious yet, so the behaviour is an ordinary one for this fish and both
    // script hooks are called.
    auto loner = MakeFish();
    loner->SetBehaviour("BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING", VariableSet());
    loner->SetBehaviour("BEHAVIOUR_IDLE_SWIMMING", VariableSet());
    EXPECT_EQ(String("calls"), "Init_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING;Finish_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING;");

    GameInfoTestAccess::Fishes()[0].gregarious = true;
    Run("calls = ''");
    auto schooler = MakeFish();
    // The second argument becomes the duration of the internal action. Blinking is off while the
    // fish swims with its school and comes back when another behaviour takes over.
    schooler->SetGregariousSwimming(0.0f, 5.0f);
    EXPECT_EQ(schooler->GetCurrentActionInitFunctionName(), "INTERNAL_ACTION_GREGARIOUS_SWIMMING");
    EXPECT_EQ(schooler->GetActions().front().duration, 5.0f);
    EXPECT_FALSE(schooler->IsBlinkingOn());
    schooler->SetBehaviour("BEHAVIOUR_IDLE_SWIMMING", VariableSet());
    EXPECT_TRUE(schooler->IsBlinkingOn());
    // Neither hook ran for the schooling fish, not even the finish hook on leaving: the fish
    // handles both ends of the behaviour itself.
    EXPECT_EQ(String("calls"), "");
}

}  // namespace
