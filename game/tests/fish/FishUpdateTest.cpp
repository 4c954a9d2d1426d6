// The fish's step: braking on an empty path, tail and fins driven by the
// speed, the time factor of feeding, inspection mode standing the queue
// still, and the return of a fish that has left the screen.
#include "FishBehaviourFixture.h"

#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/messages/Message.h"
#include "fish/FishPath.h"
#include "fish/SatietyProgressBar.h"
#include "gui/InputSystemImpl.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

namespace {

// Steps one fish by hand with Update and compares what comes out: its speed, the speeds of its
// animation tracks, its action queue and the script calls logged in "calls". Each test first puts
// the fish into one situation through its path, speed, flags or messages, because a single step
// then decides the result. TrackSpeed reads a track by name from the fish's model and gives -1 for
// a track that isn't there, a value none of the expected speeds can match.
float TrackSpeed(Fish& fish, const char* track)
{
    auto& animations = fish.GetModel()->GetModel()->GetAnimations();
    auto found = animations.find(track);
    return found == animations.end() ? -1.0f : found->second->GetSpeed();
}

TEST_F(FishBehaviourTest, AFishWithNowhereToGoBrakesToSeventy)
{
    auto fish = MakeFish();
    fish->Update(0.01f);  // the tail and fins take up their first states
    fish->GetPath()->Clear();
    fish->GetV()->Set(150.0f);
    fish->Update(0.1f);
    // One step of 0.1 s takes 15 off the speed of 150.
    EXPECT_FLOAT_EQ(fish->GetV()->Get(), 135.0f);
    // The tracks run at a hundredth of the speed after braking: 135 gives 1.35, where the speed
    // before the step would have given 1.5.
    EXPECT_FLOAT_EQ(TrackSpeed(*fish, "normal_move"), 1.35f);
    EXPECT_FLOAT_EQ(TrackSpeed(*fish, "plavnik_normal_move"), 1.35f);
    // Two more seconds are ample for going from 135 down to 70, so the exact match also shows that
    // braking stops at 70 and goes no lower.
    for (int i = 0; i < 20; ++i)
        fish->Update(0.1f);
    EXPECT_FLOAT_EQ(fish->GetV()->Get(), 70.0f);
}

TEST_F(FishBehaviourTest, ASlowFishOnItsWayStillBeatsItsTailAtThreeTenths)
{
    auto fish = MakeFish();
    fish->Update(0.01f);
    // A point 400 ahead gives the path somewhere to lead, which keeps this fish out of the braking
    // case above.
    fish->GetPath()->AddPoint(fish->GetPath()->Pos() + math::Vector3(400.0f, 0.0f, 0.0f),
                              math::Vector3(1.0f, 0.0f, 0.0f));
    fish->GetV()->Set(20.0f);
    fish->Update(0.01f);
    // A hundredth of 20 would be 0.2, so 0.3 is the lower limit of the beat.
    EXPECT_FLOAT_EQ(TrackSpeed(*fish, "normal_move"), 0.3f);
    EXPECT_FLOAT_EQ(TrackSpeed(*fish, "plavnik_normal_move"), 0.3f);
}

// The pointer near the fish asks for the name every frame; it still comes
// after 0.7 s, and goes when the pointer leaves.
TEST_F(FishBehaviourTest, HoveringShowsTheNameAfterItsDelay)
{
    auto fish = MakeFish();
    // Worked out anew before each step, since the fish may have moved on the screen in the
    // meantime.
    const auto pointAtFish = [&fish] {
        const FPoint seen = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
        // The projected y and the mouse's y run in opposite directions over 768 rows, so 420
        // becomes 347.
        Core::inputSystem.OnMouseMove(int(seen.x), 767 - int(seen.y));
    };
    const std::shared_ptr<SatietyProgressBar> bar = fish->GetSatietyBar();
    // Six steps make 0.6 s, just short of the delay; the four after them reach 1.0 s and pass it.
    for (int i = 0; i < 6; ++i) {
        pointAtFish();
        fish->Update(0.1f);
    }
    EXPECT_EQ(bar->GetState(), FishPanel::kWaiting);
    for (int i = 0; i < 4; ++i) {
        pointAtFish();
        fish->Update(0.1f);
    }
    EXPECT_EQ(bar->GetState(), FishPanel::kAppearing);
    EXPECT_FALSE(bar->ShowsBar());
    Core::inputSystem.OnMouseMove(-1000, -1000);
    fish->Update(0.1f);
    EXPECT_EQ(bar->GetState(), FishPanel::kDisappearing);
}

TEST_F(FishBehaviourTest, FeedingSpeedsTheActionsUpButNotTheAgeing)
{
    Record("A");
    auto fish = MakeFish();
    fish->Set_FLAG_FIXING_TRAJECTORY(false);
    fish->AddActionToQueue("INTERNAL_ACTION_FEEDING", "", "FINISH_CONDITION_NONE", 0.0f, "");
    fish->Update(1.0f);
    // One second of stepping counts as 1.7 s of action time while the fish feeds.
    EXPECT_FLOAT_EQ(fish->GetActionTime(), 1.7f);
}

TEST_F(FishBehaviourTest, InInspectionModeTheQueueStandsStill)
{
    Record("A B");
    gameInfo.setGlobalBool("devMode", true);
    auto fish = MakeFish();
    fish->AddActionToQueue("A", "", "FINISH_CONDITION_DURATION", 1.0f, "");
    fish->AddActionToQueue("B", "", "FINISH_CONDITION_DURATION", 1.0f, "");
    fish->AcceptMessage(Message("KeyPress", "97"));
    ASSERT_TRUE(fish->IsInspectionMode());
    // Three seconds would outlast both one-second actions if the queue were running.
    fish->Update(3.0f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "A");
    EXPECT_EQ(fish->GetActionTime(), 0.0f);
    // A was started before the mode came on; B must not have been started at all.
    EXPECT_EQ(String("calls"), "A;");
    // gameInfo outlives this test, so the flag is put back for the tests that follow.
    gameInfo.setGlobalBool("devMode", false);
}

TEST_F(FishBehaviourTest, AFishThatLeftTheScreenTurnsBackFast)
{
    Record("Init_BEHAVIOUR_IDLE_SWIMMING");
    // An open-ended Wait gives the fish something to do without logging a call of its own.
    Run("function SetNewBehaviour(v) fish:AddActionToQueue('Wait', '', 'FINISH_CONDITION_NONE', 0, '') end");
    auto fish = MakeFish();
    // Drops whatever the fish's creation logged, so that the checks below see the steps alone.
    Run("calls = ''");
    fish->SetPosition(math::Vector3(6000.0f, 300.0f, 0.0f), math::Vector3(1.0f, 0.0f, 0.0f));
    fish->Update(0.01f);
    EXPECT_EQ(String("calls"), "") << "without the flag the fish swims on";

    // The flag is the one thing changed between the two steps, so the turn must come from it.
    fish->Set_FLAG_RETURNING_TO_SCREEN(true);
    fish->Update(0.01f);
    EXPECT_NEAR(fish->GetV()->Get(), 200.0f, 1e-3f);
    // The fish was placed facing +x, so a negative x means that its path now leads back.
    EXPECT_LT(fish->GetPath()->FaceDirection().x, 0.0f);
    EXPECT_EQ(String("calls"), "Init_BEHAVIOUR_IDLE_SWIMMING;");
}

}  // namespace
