// The script class "Fish" as behaviour scripts use it: the parts it hands
// out are the fish's own, the queue shorthands reach the queue, and the
// seen test leaves the edges of its rectangle out.
#include "FishBehaviourFixture.h"

#include "aquarium/ThreeD.h"
#include "fish/FishPath.h"

#include <gtest/gtest.h>


namespace {

// The distance is measured over the single half-second frame that follows the added point. The
// position is read after AddRandomPoint and before the next Update, so travel from the first frame
// cannot count towards the 10 units.
TEST_F(FishBehaviourTest, ARandomPointAddedThroughThePathMovesTheFish)
{
    Run("function SetNewBehaviour(v) fish:AddActionToQueue('Wait', '', 'FINISH_CONDITION_NONE', 0, '') end");
    auto fish = MakeFish();
    fish->Update(0.01f);
    ASSERT_EQ(Run("fish:GetPath():AddRandomPoint(300)"), "");
    const math::Vector3 before = fish->GetPath()->Pos();
    fish->Update(0.5f);
    EXPECT_GT(fish->GetPath()->Pos().Distance(before), 10.0f);
}

TEST_F(FishBehaviourTest, ScriptsQueueAndReadThroughTheFish)
{
    Record("Init_ACTION_TURNING");
    auto fish = MakeFish();
    // The variable 'extra' has to go into the set before the shorthand queues the action, since
    // that same set is handed to the action's init function. The shorthand adds its own 'type' to
    // it, so both must show up in lastParams.
    ASSERT_EQ(Run("fish:GetNextActionVariableSet():setInt('extra', 5)\n"
                  "fish:AddActionToQueue_TurningToPlayer(2)\n"
                  "size, name = fish:GetActionsQueueSize(), fish:GetCurrentActionInitFunctionName()\n"
                  "kind, extra = lastParams:getString('type'), lastParams:getInt('extra')\n"
                  "behaviour, hunger = fish:GetBehaviour(), fish:GetHunger()\n"
                  "same = fish:GetPath() == fish:GetPath()"),
              "");
    EXPECT_EQ(Number("size"), 1.0);
    EXPECT_EQ(String("name"), "Init_ACTION_TURNING");
    EXPECT_EQ(String("kind"), "player");
    EXPECT_EQ(Number("extra"), 5.0) << "the set handed out is the one the action receives";
    EXPECT_EQ(String("behaviour"), "BEHAVIOUR_IDLE_SWIMMING");
    EXPECT_NEAR(Number("hunger"), 0.1, 1e-6);
    EXPECT_EQ(String("same"), "true");
}

TEST_F(FishBehaviourTest, APointOnTheSeenRectanglesEdgeIsNotSeen)
{
    // The first four rows each sit exactly on one edge, x 100, x 920, y 530 and y 100, with the
    // other coordinate well inside. The last two lie half a unit inside two edges at once, so
    // moving an edge or making it inclusive fails a row.
    struct Case {
        float x, y;
        bool seen;
    };
    for (const Case& c : {Case{100.0f, 300.0f, false}, Case{920.0f, 300.0f, false}, Case{512.0f, 530.0f, false},
                          Case{512.0f, 100.0f, false}, Case{100.5f, 529.5f, true}, Case{919.5f, 100.5f, true}})
        EXPECT_EQ(Fish::IsSeenOnScreen(FPoint(c.x, c.y)), c.seen) << c.x << ", " << c.y;

    // The same rectangle is tested through depth: a screen point is turned into a 3D position and
    // has to be judged as it was on screen. x 512 is inside, while x 50 lies left of the edge at
    // 100.
    const math::Vector3 middle = TankView().Get3DScreenPosFrom2DScreenPos(FPoint(512.0f, 300.0f));
    const math::Vector3 left = TankView().Get3DScreenPosFrom2DScreenPos(FPoint(50.0f, 300.0f));
    EXPECT_TRUE(Fish::IsFishSeenInPoint(middle));
    EXPECT_FALSE(Fish::IsFishSeenInPoint(left));
}

}  // namespace
