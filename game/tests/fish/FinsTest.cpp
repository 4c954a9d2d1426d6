// The fin strokes on a fake model: play-in ends with the track's end, then
// the hold, then a repeat or the next stroke; PARALLEL_TO_THE_BODY when the
// queue runs out; the seahorse's and the turtle's rules.
#include "FishAnimationFixture.h"

#include "fish/Fins.h"

namespace {

// Counts the ends of one track.
struct EndCounter {
    // Has the signature the track's finished event calls, and ignores both arguments.
    void Finished(SceneGraph::Animation*, const SceneGraph::AnimationFinishedEventArgs&) { ++ends; }
    int ends = 0;
};

class FinsTest : public FishAnimationTest {
protected:
    // Takes the fins as an argument because each test builds its own with the species name it
    // needs.
    void Step(Fins& fins, float seconds)
    {
        Run(seconds, [&fins](float dt) { fins.Update(dt); });
    }
};

TEST_F(FinsTest, AFishHoldsItsFinsAlongTheBodyFromTheStart)
{
    Fins fins("clownfish", model);
    EXPECT_EQ(fins.GetCurrentState(), Fins::PARALLEL_TO_THE_BODY);
    EXPECT_EQ(fins.GetStatesQueueSize(), 1u);
    // The four are the crowded pose, the two strokes and the wait pose, as listed in the turtle's
    // test.
    EXPECT_EQ(fins.GetTrackCount(), 4u);
    Step(fins, 0.3f);
    EXPECT_EQ(StateOf("plavnik_crowded"), SceneGraph::Animation::kPlaying);
    EXPECT_NEAR(Weight("plavnik_crowded"), 0.5f, 0.02f) << "the stroke blends in over its length (0.6 s)";
}

TEST_F(FinsTest, ThreeStrokesPlayInTurnThenTheFinsFallBackAlongTheBody)
{
    Fins fins("clownfish", model);
    EndCounter strokes;
    // The track belongs to the fixture's model and outlives the local counter, so the handler has
    // to be removed before the test returns.
    const auto handle = Track("plavnik_normal_move").finished.Add({&strokes, &EndCounter::Finished});
    // Replaces the default pose at once, since it is another state; the two added strokes wait
    // behind it, for 3 * 0.5 = 1.5 s in all.
    fins.Set_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);  // 0.5 s each
    fins.Add_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
    fins.Add_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
    const float seconds = RunUntil([&] { return fins.GetCurrentState() == Fins::PARALLEL_TO_THE_BODY; },
                                   [&](float dt) { fins.Update(dt); });
    EXPECT_EQ(strokes.ends, 3);
    EXPECT_NEAR(seconds, 1.5f, 0.05f);
    // The last stroke fades out while the crowded pose blends in over its
    // 0.6 s (both within a frame's share, as the track ends by its own clock).
    Step(fins, 0.7f);
    EXPECT_NEAR(Weight("plavnik_normal_move"), 0.0f, 0.02f);
    EXPECT_EQ(StateOf("plavnik_normal_move"), SceneGraph::Animation::kStopped);
    EXPECT_NEAR(Weight("plavnik_crowded"), 1.0f, 0.02f);
    Track("plavnik_normal_move").finished.Remove(handle);
}

TEST_F(FinsTest, SettingTheCurrentStrokeLetsItFinishUnrepeatedFirst)
{
    Fins fins("clownfish", model);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    Step(fins, 0.2f);
    // The same state as the current one is not cut short: the new record waits behind it, and the
    // old one loses its repeat.
    fins.Set_STATE_NORMAL_MOVE(true, 2.0f, 0.5f);
    EXPECT_EQ(fins.GetStatesQueueSize(), 2u);
    // At 0.45 s the 0.5 s stroke is still under way at its old speed. The next step, to 0.55 s,
    // passes its end and the new record takes over.
    Step(fins, 0.25f);
    EXPECT_EQ(fins.GetStatesQueueSize(), 2u) << "the stroke under way completes";
    EXPECT_EQ(Track("plavnik_normal_move").GetSpeed(), 1.0f);
    Step(fins, 0.1f);
    EXPECT_EQ(fins.GetStatesQueueSize(), 1u);
    EXPECT_EQ(Track("plavnik_normal_move").GetSpeed(), 2.0f);
    EXPECT_EQ(fins.GetPhase(), Fins::PLAY_IN);
    // The new stroke: 0.25 s of play, then its hold of 0.5 s, then again.
    Step(fins, 0.3f);
    EXPECT_EQ(fins.GetPhase(), Fins::HOLD);
    // The new stroke began at about 0.5 s, so its play ends near 0.75 s and its hold near 1.25 s.
    // The clock reads 0.85 s before this step and 1.35 s after it, when the repeat is playing.
    Step(fins, 0.5f);
    EXPECT_EQ(fins.GetPhase(), Fins::PLAY_IN);
    EXPECT_EQ(fins.GetStatesQueueSize(), 1u);
}

TEST_F(FinsTest, AnotherStateBlendsInFromTheCurrentWeightsAtOnce)
{
    Fins fins("clownfish", model);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    Step(fins, 1.0f);
    ASSERT_NEAR(Weight("plavnik_normal_move"), 1.0f, 0.02f);
    fins.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);  // 0.8 s
    EXPECT_EQ(fins.GetCurrentState(), Fins::WAIT_POSE);
    // Half of the wait pose's 0.8 s: the old weight has fallen to 0.5 as the new one rose to 0.5.
    // Unlike the face's mimics, a fin state does not take its full weight at once.
    Step(fins, 0.4f);
    EXPECT_NEAR(Weight("plavnik_normal_move"), 0.5f, 0.02f);
    EXPECT_NEAR(Weight("plavnik_wait_pose"), 0.5f, 0.02f);
}

TEST_F(FinsTest, ARepeatingStrokeWithoutHoldReplaysAtItsEnd)
{
    Fins fins("clownfish", model);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    EndCounter strokes;
    const auto handle = Track("plavnik_normal_move").finished.Add({&strokes, &EndCounter::Finished});
    // Just past the end of the first stroke. With a hold of zero the phase goes straight back to
    // PLAY_IN.
    Step(fins, 0.52f);
    EXPECT_EQ(strokes.ends, 1);
    EXPECT_EQ(fins.GetPhase(), Fins::PLAY_IN);
    Step(fins, 0.03f);
    EXPECT_EQ(StateOf("plavnik_normal_move"), SceneGraph::Animation::kPlaying);
    Step(fins, 0.5f);
    EXPECT_EQ(strokes.ends, 2);
    Track("plavnik_normal_move").finished.Remove(handle);
}

TEST_F(FinsTest, ASeahorseStrokesOnAndItsSecondStrokeIsItsFirst)
{
    Fins fins("seahorse", model);
    EXPECT_EQ(fins.GetStatesQueueSize(), 0u) << "a seahorse has no PARALLEL_TO_THE_BODY";
    // The empty queue is filled by the first updates, with a NORMAL_MOVE.
    Step(fins, 0.05f);
    EXPECT_EQ(fins.GetCurrentState(), Fins::NORMAL_MOVE);
    fins.Set_STATE_WAIT_POSE(false, 1.0f, 0.0f);
    // Asks for the second stroke, but the checks below find the state and the track of the first
    // one.
    fins.Add_STATE_NORMAL_MOVE2(false, 1.0f, 0.3f);
    Step(fins, 0.85f);
    EXPECT_EQ(fins.GetCurrentState(), Fins::NORMAL_MOVE);
    EXPECT_EQ(StateOf("plavnik_normal_move"), SceneGraph::Animation::kPlaying);
    EXPECT_EQ(StateOf("plavnik_normal_move2"), SceneGraph::Animation::kStopped);
    // The stroke began at about 0.8 s and ended at about 1.3 s; at 1.4 s it is within its 0.3 s
    // hold.
    Step(fins, 0.55f);
    EXPECT_EQ(fins.GetPhase(), Fins::HOLD) << "the end of \"plavnik_normal_move\" ended the play-in";
    // Has no effect on a seahorse, so the current stroke stays.
    fins.Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
    EXPECT_EQ(fins.GetCurrentState(), Fins::NORMAL_MOVE);
}

TEST_F(FinsTest, ATurtleNeverGetsAFinState)
{
    Fins fins("turtle", model);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fins.Add_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    fins.Set_STATE_NORMAL_MOVE2(true, 1.0f, 0.0f);
    fins.Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
    // The speed setter is ignored too, which the last check of this test confirms on the track
    // itself.
    fins.SetNormalMoveSpeed(3.0f);
    Step(fins, 1.0f);
    EXPECT_EQ(fins.GetStatesQueueSize(), 0u);
    for (const char* track : {"plavnik_crowded", "plavnik_normal_move", "plavnik_normal_move2", "plavnik_wait_pose"}) {
        EXPECT_EQ(StateOf(track), SceneGraph::Animation::kStopped) << track;
        EXPECT_EQ(Weight(track), 0.0f) << track;
    }
    EXPECT_EQ(Track("plavnik_normal_move").GetSpeed(), 1.0f);
}

TEST_F(FinsTest, ASeahorseKeepsItsBlankRecordAfterAWholeBodyAnimation)
{
    Fins fins("seahorse", model);
    Step(fins, 0.2f);
    fins.Suspend(0.3f);
    Step(fins, 0.5f);
    fins.Resume();
    EXPECT_FALSE(fins.IsSuspended());
    // The record left after Resume has state 0. Because the queue is not empty, the seahorse does
    // not start stroking by itself as it does when new; only the explicit call below brings a
    // stroke back.
    EXPECT_EQ(fins.GetStatesQueueSize(), 1u);
    EXPECT_EQ(fins.GetCurrentState(), 0);
    Step(fins, 1.0f);
    EXPECT_EQ(fins.GetCurrentState(), 0);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    EXPECT_EQ(fins.GetCurrentState(), Fins::NORMAL_MOVE);
}

TEST_F(FinsTest, SetNormalMoveSpeedChangesTheStrokeTrackUntilAStateStartsIt)
{
    Fins fins("clownfish", model);
    fins.Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    Step(fins, 0.1f);
    // Acts on the track and not on the record, so the stroke under way speeds up but its repeat
    // starts again at the record's speed of 1.
    fins.SetNormalMoveSpeed(1.5f);
    EXPECT_EQ(Track("plavnik_normal_move").GetSpeed(), 1.5f);
    // Runs on until the stroke has restarted: at first the track is already past 0.05 s, so the
    // condition cannot hold before the repeat.
    RunUntil([&] { return fins.GetPhase() == Fins::PLAY_IN && TimeOf("plavnik_normal_move") < 0.05f; },
             [&](float dt) { fins.Update(dt); });
    Step(fins, 0.02f);
    EXPECT_EQ(Track("plavnik_normal_move").GetSpeed(), 1.0f);
}

}  // namespace
