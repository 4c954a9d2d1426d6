// The action queue: beginning on add, timed actions whose surplus carries
// into the next, the global-animation exception of clearing, the talk
// shorthands, the bound on chains of instant actions and the empty-queue
// assertions.
#include "FishBehaviourFixture.h"

#include "fish/FishPath.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kDuration = "FINISH_CONDITION_DURATION";

// Adding to an empty queue runs the action's init function at once, while an action added behind
// it waits. The queue size counts the running action as well as the waiting one, hence 2 here with
// only A begun.
TEST_F(FishBehaviourTest, AnActionBeginsWhenItIsTheOnlyOneQueued)
{
    Record("A B");
    auto fish = MakeFish();
    fish->AddActionToQueue("A", "", kDuration, 2.0f, "");
    fish->AddActionToQueue("B", "", kDuration, 1.0f, "");
    EXPECT_EQ(String("calls"), "A;");
    EXPECT_EQ(fish->GetActionsQueueSize(), 2);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "A");
}

TEST_F(FishBehaviourTest, ATimedActionsSurplusCarriesIntoTheNextInTheSameUpdate)
{
    Record("A B C D");
    auto fish = MakeFish();
    fish->AddActionToQueue("A", "", kDuration, 2.0f, "");
    fish->AddActionToQueue("B", "", kDuration, 1.0f, "");
    // A needs 2 s of the 2.5 s given, so the remaining 0.5 s counts as time already spent in B. B
    // lasts 1 s and therefore stays current.
    fish->Update(2.5f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "B");
    EXPECT_FLOAT_EQ(fish->GetActionTime(), 0.5f);

    // The next one is tested at once: 0.2 of C's 0.3 s are over by then.
    fish->AddActionToQueue("C", "", kDuration, 0.3f, "");
    // B stands at 0.5 s, and 0.7 s more makes 1.2 s against its length of 1 s. The 0.2 s left over
    // finish B and begin C within this one call.
    fish->Update(0.7f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "C");
    // The surplus comes from float sums such as 0.5 + 0.7 - 1.0, so it is compared with a
    // tolerance.
    EXPECT_NEAR(fish->GetActionTime(), 0.2f, 1e-5f);
    EXPECT_EQ(String("calls"), "A;B;C;");
}

TEST_F(FishBehaviourTest, NoSurplusLeavesTheNextActionUntested)
{
    Record("A B");
    auto fish = MakeFish();
    fish->AddActionToQueue("A", "", kDuration, 2.0f, "");
    // With a duration of zero, B would be over the first time its condition is tested. Finding it
    // still current after exactly 2 s shows that the chain of tests stops when A leaves no time
    // over.
    fish->AddActionToQueue("B", "", kDuration, 0.0f, "");
    fish->Update(2.0f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "B");
    EXPECT_EQ(fish->GetActionTime(), 0.0f);
}

TEST_F(FishBehaviourTest, ClearingKeepsARunningGlobalAnimationUnfinished)
{
    Record("Init_ACTION_SETTING_GLOBAL_ANIMATION EndAnimation A EndA");
    auto fish = MakeFish();
    fish->AddActionToQueue("Init_ACTION_SETTING_GLOBAL_ANIMATION", "EndAnimation", "FINISH_CONDITION_NONE", 0.0f, "");
    fish->AddActionToQueue("A", "EndA", kDuration, 1.0f, "");
    // The animation is in front and running: it stays, EndAnimation is not called, and the waiting
    // A is dropped without its init or its finish function having run.
    fish->ClearActionsQueue();
    EXPECT_EQ(fish->GetActionsQueueSize(), 1);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "Init_ACTION_SETTING_GLOBAL_ANIMATION");
    EXPECT_EQ(String("calls"), "Init_ACTION_SETTING_GLOBAL_ANIMATION;");

    // Any other front action is finished and the rest dropped unfinished.
    fish->ReplaceFirstActionOfQueue("A", "EndA", kDuration, 1.0f, "");
    fish->AddActionToQueue("B", "EndB", kDuration, 1.0f, "");
    fish->ClearActionsQueue();
    EXPECT_EQ(fish->GetActionsQueueSize(), 0);
    // Replacing the front action finishes the old one first, so EndAnimation is called here
    // although the clear had spared it, and A begins at once. The second clear then adds EndA, and
    // B leaves no trace because it never began.
    EXPECT_EQ(String("calls"), "Init_ACTION_SETTING_GLOBAL_ANIMATION;EndAnimation;A;EndA;");
}

TEST_F(FishBehaviourTest, AddingWithItsOwnSetStillEmptiesThePendingOne)
{
    Record("A");
    auto fish = MakeFish();
    // This set collects parameters for the next action to be queued. If it outlived an add that
    // brings its own set, its values would turn up in a later, unrelated action.
    fish->GetNextActionVariableSet().setInt("pending", 1);
    VariableSet own;
    own.setInt("own", 2);
    fish->AddActionToQueueWithVar("A", "", kDuration, 1.0f, "", own);
    EXPECT_TRUE(fish->GetNextActionVariableSet().empty());
    // The recorded A leaves the set it received in lastParams. Looking for "pending" there shows
    // that the action got its own set alone and not a merge of the two.
    EXPECT_EQ(Run("own, pending = lastParams:getInt('own'), lastParams:findName('pending')"), "");
    EXPECT_EQ(Number("own"), 2.0);
    EXPECT_EQ(String("pending"), "false");
}

TEST_F(FishBehaviourTest, AMissingTalkTextIsSaidAsNoSuchTextForFourSeconds)
{
    ActivePlayer();
    Record("Init_ACTION_SPEAKING");
    auto fish = MakeFish();
    // The shorthand queues the speaking action with its parameters already filled in. An unknown
    // text id is swapped for "NoSuchText", and the id that was asked for is kept as a game string
    // so that the balloon can name it.
    fish->AddActionToQueue_AddTalkText("TextNobodyWrote");
    ASSERT_EQ(Run("id, time, shift = lastParams:getString('textId'), lastParams:getFloat('time'), "
                  "lastParams:getFloat('shift')"),
              "");
    EXPECT_EQ(String("id"), "NoSuchText");
    EXPECT_EQ(Number("time"), 4.0);
    EXPECT_EQ(Number("shift"), 1.0);
    EXPECT_EQ(gameInfo.getScopedString("local:NoSuchText", ""), "TextNobodyWrote");

    // The first talk has to leave the queue, otherwise the second would wait behind it and
    // lastParams would still hold the first one's 4 s.
    fish->ClearActionsQueue();
    fish->AddActionToQueue_AddTalkTimeText("TextNobodyWrote", 7.0f);
    ASSERT_EQ(Run("time = lastParams:getFloat('time')"), "");
    EXPECT_EQ(Number("time"), 7.0);
}

TEST_F(FishBehaviourTest, ATurtleTalksWithItsBalloonShiftedFurther)
{
    Record("Init_ACTION_SPEAKING");
    FishCreateInfo info = Info();
    info.animationId = "turtle";
    auto turtle = Fish::Create(info);
    // The shift depends on the fish's animation id: the turtle gets 2.5 where the fixture's usual
    // fish got 1 in the test before.
    turtle->AddActionToQueue_AddTalkTimeText("TextNobodyWrote", 3.0f);
    ASSERT_EQ(Run("shift = lastParams:getFloat('shift')"), "");
    EXPECT_EQ(Number("shift"), 2.5);
}

TEST_F(FishBehaviourTest, ABehaviourQueuingInstantActionsForEverStillLetsTheUpdateReturn)
{
    // SetNewBehaviour is replaced by one that queues another zero-length action whenever it is
    // asked, so the queue is refilled as often as it runs dry and the chain has no natural end.
    Run("instants = 0\n"
        "function Instant(v) instants = instants + 1 end\n"
        "function SetNewBehaviour(v) fish:AddActionToQueue('Instant', '', 'FINISH_CONDITION_DURATION', 0, '') end");
    auto fish = MakeFish();
    fish->Update(0.1f);
    fish->Update(0.1f);
    const double afterTwo = Number("instants");
    // One action for each update would make 2. More than that shows that instant actions do follow
    // one another inside a single update.
    EXPECT_GT(afterTwo, 2.0);
    // Each of the two updates may run up to kMaxActionsPerCheck actions; the extra 2 leaves room
    // for actions begun outside that count.
    EXPECT_LE(afterTwo, 2.0 + 2.0 * Fish::kMaxActionsPerCheck);
    fish->Update(0.1f);
    EXPECT_GT(Number("instants"), afterTwo) << "the chain goes on at the next update";
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "Instant");
}

TEST_F(FishBehaviourTest, BeginningOrFinishingOnAnEmptyQueueIsLoggedAndChangesNothing)
{
    Record("A");
    auto fish = MakeFish();
    LogCapture log;
    // The queue is empty here because the fixture's hooks for unrecorded behaviours do nothing, so
    // creating the fish queued no action.
    fish->BeginAction();
    fish->FinishAction();
    EXPECT_THAT(log.Text(), HasSubstr("BeginAction called while actions queue is empty."));
    EXPECT_THAT(log.Text(), HasSubstr("FinishAction called while actions queue is empty."));
    // With nothing to replace, the call works like a plain add: A becomes the only action and its
    // init function runs once.
    fish->ReplaceFirstActionOfQueue("A", "", kDuration, 1.0f, "");
    EXPECT_EQ(fish->GetActionsQueueSize(), 1);
    EXPECT_EQ(String("calls"), "A;");
}

TEST_F(FishBehaviourTest, FinishConditionsFollowTheFishsParts)
{
    Run("done = false\nfunction IsDone() return done end");
    Record("A");
    auto fish = MakeFish();
    // For a custom condition the last argument names the script function that is asked whether the
    // action is over. The zero duration plays no part, as A outlives the first update.
    fish->AddActionToQueue("A", "", "FINISH_CONDITION_CUSTOM", 0.0f, "IsDone");
    fish->Update(0.1f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "A");
    Run("done = true");
    fish->Update(0.1f);
    EXPECT_NE(fish->GetCurrentActionInitFunctionName(), "A");

    fish->ClearActionsQueue();
    fish->GetPath()->AddPoint(math::Vector3(600.0f, 300.0f, 0.0f), math::Vector3(1.0f, 0.0f, 0.0f));
    fish->AddActionToQueue("A", "", "FINISH_CONDITION_EMPTY_PATH", 0.0f, "");
    // The condition is tested directly, without an update, so no time passes and only the path
    // decides. The one point added above keeps A running until the path is cleared.
    fish->CheckActionFinished();
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "A");
    fish->GetPath()->Clear();
    fish->CheckActionFinished();
    EXPECT_NE(fish->GetCurrentActionInitFunctionName(), "A");

    fish->ClearActionsQueue();
    fish->AddActionToQueue("A", "", "NO_SUCH_CONDITION", 0.0f, "");
    fish->Update(5.0f);
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "A") << "an unknown condition never holds";
}

}  // namespace
